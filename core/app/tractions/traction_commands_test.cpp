// The crack-face traction commands on small models through a stand-in wrapper: the load steps,
// metadata entries and map steps they make and remove, the index and class checks, what they
// record and that they drop the results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::String;

// Counts across wrappers, since PlaceCrackTraction gets a new wrapper from the factory for each
// traction it adds. The Fixture constructor sets it back to 0.
int g_clears = 0;

// Counts the calls that clear crack-face loads and still lets the base class do the work.
class ClearingWrapper : public KelTest::NullCodeWrapper {
public:
    explicit ClearingWrapper(int type) : NullCodeWrapper(type) {}
    void ClearCrackFaceLoads(FemModel* model) override
    {
        ++g_clears;
        // Names CodeWrapper explicitly to go past its direct base, NullCodeWrapper, and run the
        // general clearing on the model.
        CodeWrapper::ClearCrackFaceLoads(model);
    }
};

// Wrappers for every code but 0 and 1, as the installed factory answers.
std::unique_ptr<KCore::CodeWrapper> MakeWrapper(int type)
{
    // The null answer is what makes PlaceCrackTraction raise error 141.
    if (type == 0 || type == 1) return nullptr;
    return std::make_unique<ClearingWrapper>(type);
}

// Holds a core with a small model, metadata and a temporary folder. The wrapper factory is global:
// the constructor installs it and the destructor takes it out, so two fixtures must not be alive
// at once, or the first to go would leave the other without wrappers.
struct Fixture {
    std::string dir = KelTest::TempDir("traction_commands");
    KELCore core;
    CftTemperature noTemp;
    // A model of `steps` load steps (the base step included) of an ABAQUS analysis.
    explicit Fixture(int steps = 2, int modelType = KCore::kModelAbaqus)
    {
        KCore::CodeWrapper::SetFactory(&MakeWrapper);
        g_clears = 0;
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        KelTest::ModelsOf(core).model->AddNode(1, KTools::Vec3D(0, 0, 0), 0);
        while (KelTest::ModelsOf(core).model->loadSteps.Count() < steps) KelTest::ModelsOf(core).model->AddLoadStep();
        // The metadata starts without load-step entries even if the model has several steps, so
        // the entries counted in the tests are those the commands added.
        KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
        KelTest::AnalysisOf(core).analysisMeta->analType = modelType;
    }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        fs::remove_all(dir);
    }
    // Starts a session record in memory. The core owns the stream, and the returned pointer is
    // only for reading the text: do not delete it or use it after the fixture is gone. Call it
    // before the commands whose text is to be checked.
    std::ostringstream* Record()
    {
        auto* out = new std::ostringstream;
        KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
        core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
        return out;
    }
    String Path(const char* name) const { return (dir + "/" + name).c_str(); }
    int Count() const { return core.CrackTractions() ? core.CrackTractions()->tractions.Count() : 0; }
    // The core hands out a const list, but constness does not reach through the unique_ptr, so a
    // test can change an entry in place.
    CrackTraction& At(int i) { return *core.CrackTractions()->tractions[i]; }
    std::string StepString(int step, const char* key) const
    {
        const FemModel::LoadStep* s = core.CurrentModel()->GetLoadStep(step);
        const char* text = nullptr;
        return s->values.FindString(key, text) ? text : "<none>";
    }
};

// Gives the code of a core error, or 0 if `f` returns normally. Other exception types are not
// caught and fail the test.
int CodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        return e.Code();
    }
    return 0;
}

// The code and the text the user reads of the core error `f` raises; 0 and empty when none.
struct Raised {
    int code = 0;
    std::string message;
};
Raised RaisedBy(const std::function<void()>& f)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        return {e.Code(), ExceptionMessageOf(e).CStr()};
    }
    return {};
}

std::string MessageOf(const std::function<void()>& f) { return RaisedBy(f).message; }

TEST(EnsureCftLoadStep, ABaseStepAloneGetsOneStepThatIsNotNew)
{
    struct Case {
        // Both counts include the base step, so wantSteps is one more than the highest step
        // number: {2, 4} makes steps 2, 3 and 4 and ends with 5.
        int steps, loadStep, wantSteps;
        const char* tag;
    };
    const Case cases[] = {
        {1, 1, 2, "CFT_added_to_load_step"},  // the empty step the base needs is not a step of its own
        {2, 1, 2, "CFT_added_to_load_step"},
        {2, 2, 3, "CFT_new_load_step"},
        {2, 4, 5, "CFT_new_load_step"},
        {1, 3, 4, "CFT_new_load_step"},
        {4, 2, 4, "CFT_added_to_load_step"},
    };
    for (const Case& c : cases) {
        Fixture f(c.steps);
        String tag;
        f.core.EnsureCftLoadStep(c.loadStep, tag);
        EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), c.wantSteps) << c.steps << " " << c.loadStep;
        EXPECT_STREQ(tag.CStr(), c.tag) << c.steps << " " << c.loadStep;
    }
}

TEST(CrackTractConst, ANewLoadCaseMakesItsOwnStepAndASecondTractionJoinsIt)
{
    Fixture f(2);
    // The model has steps 0 and 1, so load case 2 makes a step, one metadata entry and a marked
    // map step.
    f.core.CrackTractConst(0, 5.0, 2, f.noTemp, "");
    ASSERT_EQ(f.core.CurrentModel()->loadSteps.Count(), 3);
    EXPECT_EQ(f.StepString(2, "CFT_new_load_step"), "constant");
    ASSERT_EQ(f.core.StaticMeta()->loadSteps.Count(), 1);
    EXPECT_STREQ(f.core.StaticMeta()->loadSteps[0].name.CStr(), "Constant CFT");
    EXPECT_EQ(f.core.StaticMeta()->loadSteps[0].source, AnalysisMeta::kSourceKel);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.At(0).id, 1);
    EXPECT_TRUE(f.At(0).new_load_case);
    EXPECT_EQ(f.At(0).load_case, 2);
    EXPECT_EQ(f.At(0).kind, CrackTraction::kConstant);
    // The cast to a reference throws if the entry is of another class, so it checks the type as
    // well as the pressure.
    EXPECT_DOUBLE_EQ(dynamic_cast<ConstantCrackTraction&>(f.At(0)).pressure, 5.0);
    EXPECT_TRUE(f.core.GetLoadStepMap().IsTractionStep(2));
    EXPECT_EQ(g_clears, 1);

    // Index 1 equals the count and adds. Step 2 now exists, so it gets a second key beside the
    // first, and the step and metadata counts stay as they were.
    f.core.CrackTract1DPoly(1, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {1.0, 2.0}, 2, f.noTemp, "");
    EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 3);
    EXPECT_EQ(f.StepString(2, "CFT_added_to_load_step"), "1D_poly");
    EXPECT_EQ(f.core.StaticMeta()->loadSteps.Count(), 1);
    EXPECT_EQ(f.At(1).id, 2);
    EXPECT_FALSE(f.At(1).new_load_case);
}

TEST(CrackTractConst, OnlyTheBaseStepGivesAnAddedStep)
{
    Fixture f(1);
    // Step 1 is made only because the base step stood alone, so it is not the traction's own:
    // there is no metadata entry and new_load_case is false.
    f.core.CrackTractConst(0, 1.0, 1, f.noTemp, "");
    EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 2);
    EXPECT_EQ(f.StepString(1, "CFT_added_to_load_step"), "constant");
    EXPECT_EQ(f.core.StaticMeta()->loadSteps.Count(), 0);
    EXPECT_FALSE(f.At(0).new_load_case);
}

TEST(CrackTractCommands, IndexAddsEditsOrIsRefusedAfterTheRecord)
{
    Fixture f(2);
    std::ostringstream* out = f.Record();
    f.core.CrackTractConst(0, 5.0, 1, f.noTemp, "");
    // A refusal names the index and the ones there are, as the list stands at the call.
    struct Case {
        int index;
        int code;
        const char* message;
    };
    // The cases run in order on one list, so their order matters. With one entry, -1 and 2 are
    // refused; 1 adds a second entry; 0 edits the first; 3 is then refused against a list of two,
    // where 2 would have added.
    const Case cases[] = {
        {-1, 197,
         "Bad crack face traction item index: index = -1; the list has one crack face traction: index 0 edits it, 1 "
         "adds one"},
        {2, 197,
         "Bad crack face traction item index: index = 2; the list has one crack face traction: index 0 edits it, 1 "
         "adds one"},
        {1, 0, ""},
        {0, 0, ""},
        {3, 197,
         "Bad crack face traction item index: index = 3; the list has 2 crack face tractions: 0 to 1 edit them, 2 "
         "adds one"},
    };
    for (const Case& c : cases) {
        const Raised raised = RaisedBy([&] { f.core.CrackTractConst(c.index, 7.0, 1, f.noTemp, ""); });
        EXPECT_EQ(raised.code, c.code) << c.index;
        EXPECT_EQ(raised.message, c.message) << c.index;
    }
    ASSERT_EQ(f.Count(), 2);
    // The edit of entry 0 keeps its id and load case and takes the new pressure.
    EXPECT_EQ(f.At(0).id, 1);
    EXPECT_DOUBLE_EQ(dynamic_cast<ConstantCrackTraction&>(f.At(0)).pressure, 7.0);
    // An edit through a command of another class is refused and changes nothing.
    KTools::InterpFunc dist;
    // Index 0 is in range, so the index check passes and the refusal comes from the class
    // comparison in PlaceCrackTraction.
    EXPECT_EQ(MessageOf([&] { f.core.CrackTract1DRad(0, 2, {0, 0, 0}, dist, 1, f.noTemp, ""); }),
              "Bad crack face traction item index: index = 0 holds a crack face traction of kind CONSTANT, not "
              "RAD_1D_DIST as given; index 2 adds one of that kind");
    EXPECT_EQ(f.At(0).kind, CrackTraction::kConstant);
    // A load case no traction can go into: the base step, or none.
    for (const int loadCase : {0, -1})
        EXPECT_EQ(MessageOf([&] { f.core.CrackTractConst(2, 7.0, loadCase, f.noTemp, ""); }),
                  "No such load step (load_case = " + std::to_string(loadCase) +
                      "; the model has one load step): a crack face traction goes into load step 1 or a later one, a "
                      "number past the last adding load steps up to it");
    ASSERT_EQ(f.Count(), 2);
    // Every call was recorded, the refused ones too.
    const std::string text = out->str();
    int records = 0;
    for (std::size_t at = text.find("CrackTract"); at != std::string::npos; at = text.find("CrackTract", at + 1))
        ++records;
    // One first call, five from the table, one of another class and two with a bad load case make
    // nine. Each record holds the searched text once, in its command name.
    EXPECT_EQ(records, 9);
    EXPECT_NE(text.find("\nCrackTractConst(\n    index=0,\n    pressure=5,\n    load_case=1)\n"), std::string::npos)
        << text;
}

TEST(CrackTractCommands, AModelTypeWithoutWrapperIsRefusedBeforeAnyChange)
{
    for (int type : {0, 1}) {
        Fixture f(2, type);
        // Load case 2 would add a step if the command went through, so the unchanged counts below
        // show that the refusal came first.
        EXPECT_EQ(CodeOf([&] { f.core.CrackTractConst(0, 1.0, 2, f.noTemp, ""); }), 141) << type;
        EXPECT_EQ(f.Count(), 0);
        EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 2);
        EXPECT_EQ(f.core.StaticMeta()->loadSteps.Count(), 0);
    }
}

TEST(CrackTractCommands, ASierraModelTakesLoadCaseOne)
{
    Fixture f(3, KCore::kModelSierra);
    std::ostringstream* out = f.Record();
    // Left at 4, the load case would bring the model from 3 to 5 entries; taken as 1, it makes no
    // step, and the record holds the 1.
    f.core.CrackTractConst(0, 1.0, 4, f.noTemp, "");
    EXPECT_EQ(f.At(0).load_case, 1);
    EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 3);
    EXPECT_NE(out->str().find("load_case=1)"), std::string::npos) << out->str();
}

TEST(CrackTractCommands, EveryCommandDropsTheResults)
{
    Fixture f(2);
    const int resultBits = KELCore::kStateDisplacements | KELCore::kStateTemperatures;
    KelTest::ModelsOf(f.core).results = std::make_unique<KTools::FemResults>();
    // Results and state bits are planted directly, since no solve runs here. The command must
    // clear both bits, the result object and the result file name, and set the changed bit.
    KelTest::SetModelState(f.core, resultBits);
    KelTest::AnalysisOf(f.core).analysisMeta->rsltFile = "r.frd";
    f.core.CrackTractConst(0, 1.0, 1, f.noTemp, "");
    EXPECT_EQ(f.core.CurrentResults(), nullptr);
    EXPECT_EQ(f.core.ModelState() & resultBits, 0);
    EXPECT_NE(f.core.ModelState() & KELCore::kStateChanged, 0);
    EXPECT_STREQ(f.core.StaticMeta()->rsltFile.CStr(), "");

    // Results are put back because the first command dropped them; otherwise the delete would have
    // nothing to discard.
    KelTest::ModelsOf(f.core).results = std::make_unique<KTools::FemResults>();
    f.core.CrackTractDelete(0);
    EXPECT_EQ(f.core.CurrentResults(), nullptr);
}

TEST(CrackTractDelete, TheFirstOfThreeOwnStepTractionsTakesItsStepAndLowersTheOthers)
{
    Fixture f(2);
    // Each call asks for the step after the last, so all three tractions own theirs: steps 2, 3
    // and 4 and five entries with the base step and step 1.
    f.core.CrackTractConst(0, 1.0, 2, f.noTemp, "");
    f.core.CrackTractConst(1, 2.0, 3, f.noTemp, "");
    f.core.CrackTractConst(2, 3.0, 4, f.noTemp, "");
    ASSERT_EQ(f.core.CurrentModel()->loadSteps.Count(), 5);
    ASSERT_EQ(f.core.StaticMeta()->loadSteps.Count(), 3);
    const int mapSteps = f.core.GetLoadStepMap().NumLoadSteps();

    f.core.CrackTractDelete(0);
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.At(0).load_case, 2);
    EXPECT_EQ(f.At(1).load_case, 3);
    // Load cases alone would not show which entry went, as the first traction also had load case
    // 2. The pressure does: 2.0 belongs to the second one.
    EXPECT_DOUBLE_EQ(dynamic_cast<ConstantCrackTraction&>(f.At(0)).pressure, 2.0);
    EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 4);
    EXPECT_EQ(f.core.StaticMeta()->loadSteps.Count(), 2);
    EXPECT_EQ(f.core.GetLoadStepMap().NumLoadSteps(), mapSteps - 1);
    // The steps that remain are the other tractions' own.
    EXPECT_EQ(f.StepString(2, "CFT_new_load_step"), "constant");
    EXPECT_EQ(f.StepString(3, "CFT_new_load_step"), "constant");

    // With two entries, index 2 would be valid for adding but not for deleting, and the message
    // lists only the existing ones.
    EXPECT_EQ(MessageOf([&] { f.core.CrackTractDelete(2); }),
              "Bad crack face traction item index: index = 2; the list has 2 crack face tractions: 0 to 1");
    EXPECT_EQ(CodeOf([&] { f.core.CrackTractDelete(-1); }), 197);
}

TEST(CrackTractDelete, ASharedStepStaysAndTheLaterLoadCasesToo)
{
    // Steps 1 and 2 exist before the tractions, so neither is owned. The delete removes no step,
    // and the other traction keeps load case 2.
    Fixture f(3);
    f.core.CrackTractConst(0, 1.0, 1, f.noTemp, "");
    f.core.CrackTractConst(1, 2.0, 2, f.noTemp, "");
    f.core.CrackTractDelete(0);
    EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 3);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.At(0).load_case, 2);
}

TEST(CrackTractDelete, TheLastTractionTakesTheModelMark)
{
    Fixture f(2);
    f.core.CrackTractConst(0, 1.0, 1, f.noTemp, "");
    f.core.CrackTractConst(1, 1.0, 1, f.noTemp, "");
    // The mark is set by hand, as the test is only about its removal. The first delete leaves one
    // traction and so the mark; the second empties the list and takes it away.
    FemModel::SetIntValue(KelTest::ModelsOf(f.core).model->modelValues, "crack_face_traction", 1);
    f.core.CrackTractDelete(0);
    EXPECT_TRUE(f.core.CurrentModel()->modelValues.Contains("crack_face_traction"));
    f.core.CrackTractDelete(0);
    EXPECT_FALSE(f.core.CurrentModel()->modelValues.Contains("crack_face_traction"));
}

TEST(CrackTractDelete, ALoadCaseOutsideTheModelRemovesTheEntryOnly)
{
    Fixture f(2);
    f.core.CrackTractConst(0, 1.0, 1, f.noTemp, "");
    f.core.CrackTractConst(1, 1.0, 1, f.noTemp, "");
    // Puts the entry in a step the model lacks, which sends the delete down its warning branch. No
    // step is removed, so the remaining entry's load case is not lowered.
    f.At(0).load_case = 9;
    f.core.CrackTractDelete(0);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.core.CurrentModel()->loadSteps.Count(), 2);
    EXPECT_EQ(f.At(0).load_case, 1);
}

TEST(CrackTractExternalDist, FilesInTheWorkingDirectoryAreKeptAndRecordedByName)
{
    Fixture f(2);
    std::ostringstream* out = f.Record();
    KelTest::SetWorkingDirectoryName(f.core, f.dir.c_str());
    // The mesh file lies in the working directory and is cut to its name, while the stress file
    // lies elsewhere and keeps its path. The sub-steps 4 and 3 are given to a new modal traction,
    // which does not take them.
    f.core.CrackTractExternalDist(0, KCore::kModelAbaqus, f.Path("m.inp"), "/elsewhere/r.frd", 1, 4, 2.0, 2, f.noTemp,
                                  "", true, 3);
    auto& ext = dynamic_cast<ExternalCrackTraction&>(f.At(0));
    EXPECT_STREQ(ext.mesh_file.CStr(), "m.inp");
    EXPECT_STREQ(ext.stress_file.CStr(), "/elsewhere/r.frd");
    EXPECT_EQ(ext.external_substep, 1);  // a new modal traction starts at sub-step 1
    EXPECT_EQ(ext.second_substep, -1);
    EXPECT_EQ(f.StepString(2, "CFT_new_load_step"), "external_dist");
    // The record holds sub-steps 4 and 3 as passed, although the new entry has 1 and -1. The
    // comparison covers the whole text, so a change in argument order or a newly recorded default
    // breaks it.
    EXPECT_EQ(out->str(),
              "\nCrackTractExternalDist(\n    model_type=ABAQUS,\n    index=0,\n    mesh_file='m.inp',\n"
              "    stress_file='/elsewhere/r.frd',\n    external_step=1,\n    modal_analysis=true,\n"
              "    external_substep=4,\n    second_substep=3,\n    stress_scale=2,\n    load_case=2)\n");

    // An edit takes the sub-steps given.
    f.core.CrackTractExternalDist(0, KCore::kModelAbaqus, "m.inp", "r.frd", 1, 4, 1.0, 2, f.noTemp, "", true, 3);
    auto& edited = dynamic_cast<ExternalCrackTraction&>(f.At(0));
    EXPECT_EQ(edited.external_substep, 4);
    EXPECT_EQ(edited.second_substep, 3);
    EXPECT_EQ(edited.id, 1);
}

TEST(CrackTractSurface, ReadsTheFirstFieldOfEveryLineOrRefusesAMissingFile)
{
    Fixture f(2);
    {
        // The inner block closes the stream, so the text is on disk before the command reads it.
        std::ofstream faces(f.Path("faces.csv").CStr());
        faces << "101, 7\n\n23x,5\nabc\n42";
    }
    KTools::InterpFunc dist;
    f.core.CrackTractSurface(0, dist, 1, f.Path("faces.csv"), f.noTemp, "");
    const auto& s = dynamic_cast<SurfTreatCrackTraction&>(f.At(0));
    ASSERT_EQ(s.elem_faces.Count(), 5);
    const int want[] = {101, 0, 23, 0, 42};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.elem_faces[i], want[i]) << i;

    // Index 1 is valid for adding, so the error comes from the file. The count below shows that no
    // entry was left behind.
    EXPECT_EQ(CodeOf([&] { f.core.CrackTractSurface(1, dist, 1, f.Path("none.csv"), f.noTemp, ""); }), 101);
    EXPECT_EQ(f.Count(), 1);
    f.core.CrackTractSurface(1, dist, 1, "", f.noTemp, "");
    EXPECT_EQ(dynamic_cast<SurfTreatCrackTraction&>(f.At(1)).elem_faces.Count(), 0);
}

TEST(CrackTract2DRad, RecordsOneRowPerRadialValueAndANewTractionTakesTheTolerance)
{
    Fixture f(2);
    std::ostringstream* out = f.Record();
    KTools::InterpTable table;
    table.xs = {1.0, 2.0};
    table.ys = {0.0, 5.0, 9.0};
    // Each value names its cell, 10 times the radial index plus the axial one, so a transposed
    // table would show in the record as other rows than [0,1,2] and [10,11,12].
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) table.values.Insert(KTools::InterpTable::CellKey(i, j), 10.0 * i + j);
    f.core.CrackTract2DRad(0, 2, table, 1, f.noTemp, "");
    EXPECT_DOUBLE_EQ(dynamic_cast<Radial2DCrackTraction&>(f.At(0)).tolerance, 0.01);
    EXPECT_NE(out->str().find("axial=[0,5,9],\n    radial=[1,2],\n    dist=[[0,1,2],[10,11,12]],"),
              std::string::npos)
        << out->str();
}

}  // namespace
