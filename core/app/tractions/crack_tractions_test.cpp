// Applying the crack-face traction list to the cracked test block (crack z = 1 over x in
// [0, 1]; main faces below the crack, outward normal +z; mate faces above, -z): the load steps
// made and cleared, the kind the model records, the outside files read once per application
// through a counting stand-in reader, a uniform outside stress giving -sigma.n on every face
// node, missing files left out with their warnings, and the treated surface of a
// surface-treatment traction.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/app/tractions/analytic_tractions.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::ColTensor;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// The outside analysis: one linear brick around the block, corner i at the bits of i (x the
// highest), with the nodal stress `sigma` in load step 1 at substeps 0 to lastSubstep.
std::unique_ptr<FemModel> OutsideBrick()
{
    // Corner 5 has the bits 101 and becomes node 6 at (2.5, -0.5, 2.5). The brick reaches past the
    // crack at z = 1 over x in [0, 1] in those directions, so the crack's points can be
    // interpolated inside it.
    auto mesh = std::make_unique<FemModel>();
    List<int> nodes;
    for (int i = 0; i < 8; ++i) {
        const auto at = [](int bit) { return bit != 0 ? 2.5 : -0.5; };
        mesh->AddNode(1 + i, Vec3D(at((i >> 2) & 1), at((i >> 1) & 1), at(i & 1)), 0);
        nodes.Append(1 + i);
    }
    mesh->AddElem(1, 1, FemModel::kBrick8, nodes);
    return mesh;
}

// Six different values, so that a mix-up of components shows in the result. The order, as
// MinusSigmaN reads it, is xx, yy, zz, xy, yz, zx.
const ColTensor kSigma = [] {
    ColTensor t;
    const double v[6] = {11.0, -7.0, 30.0, 2.5, -4.0, 6.0};
    for (int i = 0; i < 6; ++i) t[i] = v[i];
    return t;
}();

// The expected traction, -sigma.n, written out by hand. For n = (0, 0, 1) it picks the components
// 5, 4 and 2 and gives (-6, 4, -30).
Vec3D MinusSigmaN(const Vec3D& n)
{
    const ColTensor& s = kSigma;
    return Vec3D(s[0] * n.x + s[3] * n.y + s[5] * n.z, s[3] * n.x + s[1] * n.y + s[4] * n.z,
                 s[5] * n.x + s[4] * n.y + s[2] * n.z) *
           -1.0;
}

// The node ids 1 to 8 must match those of OutsideBrick, since mesh and stress are read separately
// and meet by id. With lastSubstep = 2 the substeps 0, 1 and 2 exist, all with the same stress.
std::unique_ptr<FemResults> OutsideStress(int lastSubstep)
{
    auto results = std::make_unique<FemResults>();
    results->AddResultType(FemResults::kStress, FemResults::kNodalGroup);
    for (int sub = 0; sub <= lastSubstep; ++sub)
        for (int id = 1; id <= 8; ++id) results->AddTensor(id, FemResults::kNodalGroup, FemResults::kStress, kSigma, {1, sub});
    return results;
}

// What the stand-in wrappers read: the fixture of the test that runs installs it.
using ReadFunction = std::function<bool(int code, const String& meshFile, const String& resultsFile,
                                        std::unique_ptr<FemModel>& mesh, std::unique_ptr<FemResults>& results)>;
// Global because the wrapper factory is a plain function that is given only the code type; a
// wrapper has no other way to reach the running fixture.
ReadFunction g_read;

// Stands in for the wrapper of whichever analysis code is asked for and passes that code on, so a
// test can see which one was chosen.
class ReadingWrapper : public KelTest::NullCodeWrapper {
public:
    explicit ReadingWrapper(int type) : NullCodeWrapper(type) {}
    bool ReadMeshStress(const String& meshFile, const String& resultsFile, FemModelPtr& mesh,
                        FemResultsPtr& results) override
    {
        // With no reader installed the file counts as refused. The check also keeps an empty
        // std::function from being called, which would throw.
        return g_read && g_read(model_type, meshFile, resultsFile, mesh, results);
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeReadingWrapper(int type) { return std::make_unique<ReadingWrapper>(type); }

// A working directory of its own holding the outside files (their contents are the stand-in
// wrappers'), and a cracked core whose analysis codes count what they are asked to read.
struct Fixture {
    // The reader installed by the constructor is global and points back at this object, so two
    // fixtures must not be alive at once; the tests that loop over cases build a new one inside
    // the loop body.
    fs::path dir;
    KCore::KELCore core;
    KelTest::CrackedBlock block;
    std::map<std::string, int> reads;        // by the file name handed to the reader
    std::vector<int> codes;                  // analysis-code type of every read
    // Looked at when a stress file is read, not at construction, so a test may set it any time
    // before it applies the tractions.
    int lastSubstep = 0;

    Fixture()
    {
        // The process id and the test name keep test processes that run at the same time apart,
        // and the blanks put a path with spaces through the file search.
        dir = fs::temp_directory_path() / ("kel cft " + std::to_string(::getpid()) + " " +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind, so that a file
        // meant to be missing is really missing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The files only have to exist, because the search for them comes before the reader. A
        // name absent from this list, such as gone.inp, is the missing-file case.
        for (const char* name : {"uncracked.inp", "uncracked.dtp", "other.dtp", "temps.inp", "temps.INP", "temps.cdb",
                                 "temps.txt"})
            std::ofstream(dir / name) << "stand-in\n";
        KelTest::SetWorkingDirectoryName(core, dir.string().c_str());
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        block = KelTest::BuildCrackedBlock(*KelTest::ModelsOf(core).model);
        KelTest::ModelsOf(core).model->BuildCrackFaceTable();
        KelTest::ModelsOf(core).model->AddLoadStep();   // steps 0 and 1
        KelTest::AnalysisOf(core).crackTractions = std::make_unique<CrackTractionList>();
        KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
        KCore::CodeWrapper::SetFactory(&MakeReadingWrapper);
        // Applying the tractions asks for a mesh or for results, with the other name empty, so one
        // file read adds one entry to codes and one count to reads.
        g_read = [this](int code, const String& meshFile, const String& resultsFile, std::unique_ptr<FemModel>& mesh,
                        std::unique_ptr<FemResults>& results) {
            codes.push_back(code);
            if (meshFile.Length() > 0) {
                ++reads[fs::path(meshFile.c_str()).filename().string()];
                mesh = OutsideBrick();
            }
            if (resultsFile.Length() > 0) {
                ++reads[fs::path(resultsFile.c_str()).filename().string()];
                results = OutsideStress(lastSubstep);
            }
            return true;
        };
    }
    // Factory and reader are reset before the members go, since the reader's lambda holds a
    // pointer to this fixture.
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        g_read = nullptr;
        fs::remove_all(dir);
    }

    // Appends a definition and returns a reference to it. The list owns the object through a
    // pointer, so the reference stays good when more are added. The order of adding matters:
    // ApplyCrackTractions numbers extra modal steps from the load case of the last definition.
    template <class T>
    T& Add(int loadCase)
    {
        auto t = std::make_unique<T>();
        t->load_case = loadCase;
        T& ref = *t;
        KelTest::AnalysisOf(core).crackTractions->tractions.Append(std::move(t));
        return ref;
    }
    ConstantCrackTraction& Constant(int loadCase, double p = 5.0)
    {
        ConstantCrackTraction& t = Add<ConstantCrackTraction>(loadCase);
        t.pressure = p;
        return t;
    }
    // An outside traction; its files named as recorded on another machine, found here by name.
    ExternalCrackTraction& External(int loadCase, const char* mesh = "C:\\runs\\uncracked.inp",
                                    const char* stress = "/elsewhere/uncracked.dtp")
    {
        ExternalCrackTraction& t = Add<ExternalCrackTraction>(loadCase);
        // Type 4 is the code that the extension "inp" also maps to; the reader records it in
        // codes.
        t.model_type = 4;
        t.mesh_file = mesh;
        t.stress_file = stress;
        // Must be the load step under which OutsideStress stores its tensors.
        t.external_step = 1;
        return t;
    }

    // Tells a value that was never written from one written empty. Both occur: a definition left
    // out has no case mark, while an applied one has the mark "".
    String ModelText(const char* name) const
    {
        String text;
        return model().modelValues.Contains(String(name)) ? FemModel::GetStringValue(model().modelValues, text, name)
                                                          : String("<absent>");
    }
    const FemModel& model() const { return *core.CurrentModel(); }
    int Conditions(int step) const { return model().GetLoadStep(step)->conditionIds.Count(); }
};

// Finds the first condition of the given type in a step, or null when there is none. The step
// itself must exist, as it is used unchecked.
const FemModel::BoundCond* Condition(const FemModel& model, int step, int type)
{
    const FemModel::LoadStep* s = model.GetLoadStep(step);
    for (int i = 0; i < s->conditionIds.Count(); ++i)
        if (const FemModel::BoundCond* bc = s->GetBoundCond(i); bc != nullptr && bc->type == type) return bc;
    return nullptr;
}

// An empty list returns before anything is touched, so not even an empty kind is recorded and the
// pressure flags stay off.
TEST(ApplyCrackTractions, AnEmptyListLeavesModelStepsAndSifParametersAlone)
{
    Fixture f;
    f.core.ApplyCrackTractions(false);
    EXPECT_EQ(f.model().loadSteps.Count(), 2);
    EXPECT_EQ(f.ModelText("crack_face_traction"), String("<absent>"));
    EXPECT_FALSE(f.core.StoredSifParams()->do_press_terms);
    EXPECT_FALSE(f.core.StoredSifParams()->have_press_data);
    EXPECT_EQ(f.Conditions(1), 0);
}

TEST(ApplyCrackTractions, LoadCasesBeyondTheStepsAppendEmptySteps)
{
    Fixture f;
    f.Constant(2);
    f.Constant(5);
    f.core.ApplyCrackTractions(false);
    // The model starts with the steps 0 and 1 and grows until step 5 exists, which makes six.
    // Steps 3 and 4 come into being only to fill the gap.
    ASSERT_EQ(f.model().loadSteps.Count(), 6);
    // Each loaded step: the surface load and three force tables.
    const int want[6] = {0, 0, 4, 0, 0, 4};
    for (int i = 1; i < 6; ++i) EXPECT_EQ(f.Conditions(i), want[i]) << "step " << i;
    EXPECT_TRUE(f.core.StoredSifParams()->do_press_terms);
    EXPECT_TRUE(f.core.StoredSifParams()->have_press_data);
    EXPECT_EQ(f.ModelText("crack_face_tract_case_2"), String(""));
    EXPECT_EQ(f.ModelText("crack_face_tract_case_5"), String(""));
    EXPECT_EQ(f.ModelText("crack_face_tract_case_3"), String("<absent>"));
}

TEST(ApplyCrackTractions, ApplyingAgainReplacesTheTractionConditionsAndKeepsTheOthers)
{
    Fixture f;
    f.Constant(1, 100.0);
    FemModel& m = *KelTest::ModelsOf(f.core).model;
    // A condition that does not come from a crack-face traction; it must survive the clearing that
    // starts each application.
    FemModel::BoundCond* own = m.AddBoundCond(4, FemModel::BoundCond::kTargetNode, f.block.NodeId(0, 0, 0), 1u);
    FemModel::LoadStep* step = m.GetLoadStep(1);
    step->conditionIds.Append(own->id);
    // Entered at 2.0 so that the scale check below covers this condition too: after an application
    // it is expected at 1.0 like the others.
    step->conditionScales.Append(2.0);
    const int ownId = own->id;
    for (int round = 0; round < 2; ++round) {
        f.core.ApplyCrackTractions(false);
        const FemModel::LoadStep* s = f.model().GetLoadStep(1);
        // The own condition plus the four of the traction. If the old ones were not removed first,
        // the second round would find nine.
        ASSERT_EQ(s->conditionIds.Count(), 5) << "round " << round;
        // What was in the step before stays ahead of the traction's conditions.
        EXPECT_EQ(s->conditionIds[0], ownId);
        for (double scale : s->conditionScales) EXPECT_EQ(scale, 1.0);
        // The constant 100 is the pressure -100 on every crack face.
        const FemModel::BoundCond* press = Condition(f.model(), 1, FemModel::BoundCond::kCftPress);
        ASSERT_NE(press, nullptr);
        for (const int key : f.block.mainFaceKeys) EXPECT_EQ((*press->realLists.Find(key))[0], -100.0);
        for (const int key : f.block.mateFaceKeys) EXPECT_EQ((*press->realLists.Find(key))[0], -100.0);
    }
}

TEST(ApplyCrackTractions, TheModelRecordsTheKindOfTheLastAppliedDefinition)
{
    // One list of definitions and the kind the model should end up with. A definition whose file
    // is missing is passed over before it sets the kind, so {1, 7} keeps "constant", and {7} alone
    // records the empty start value.
    struct Case {
        std::vector<int> kinds;   // 1 constant, 2 radial, 6 outside (7: outside with a missing mesh)
        const char* want;
    } cases[] = {
        {{1}, "constant"},
        {{1, 2}, "traction"},
        {{2, 1}, "constant"},
        {{6, 1}, "constant"},
        {{1, 6}, "traction"},
        {{1, 7}, "constant"},
        {{7}, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (int k : c.kinds) {
            if (k == 1) f.Constant(1);
            // Left without parameters: the kind recorded depends on the type of the definition and
            // not on its numbers.
            if (k == 2) f.Add<Radial1DCrackTraction>(1);
            if (k == 6) f.External(1);
            if (k == 7) f.External(1, "nowhere.inp");
        }
        f.core.ApplyCrackTractions(false);
        EXPECT_EQ(f.ModelText("crack_face_traction"), String(c.want)) << c.kinds.size() << " definitions";
    }
}

TEST(ApplyCrackTractions, UniformOutsideStressGivesMinusSigmaNAndOneReadPerFile)
{
    Fixture f;
    f.External(1);
    ExternalCrackTraction& reversed = f.External(2);
    // The second definition uses the same two files with the stress turned round, so a cached file
    // must serve both while the scale stays with the definition.
    reversed.stress_scale = -1.0;
    for (int round = 1; round <= 2; ++round) {
        f.core.ApplyCrackTractions(false);
        // Read once per application, however many definitions name the files.
        EXPECT_EQ(f.reads["uncracked.inp"], round);
        EXPECT_EQ(f.reads["uncracked.dtp"], round);
        EXPECT_EQ(f.reads.size(), 2u);
        for (int code : f.codes) EXPECT_EQ(code, 4);
        // Cached under the names as the definitions give them.
        EXPECT_TRUE(f.core.ExternalMesh(String("C:\\runs\\uncracked.inp")) != nullptr);
        EXPECT_TRUE(f.core.ExternalResult(String("/elsewhere/uncracked.dtp")) != nullptr);
        for (int step = 1; step <= 2; ++step) {
            const double sign = step == 1 ? 1.0 : -1.0;
            const FemModel::BoundCond* bc = Condition(f.model(), step, FemModel::BoundCond::kCftTract);
            ASSERT_NE(bc, nullptr);
            EXPECT_EQ(f.Conditions(step), 4);
            // The main and the mate keys are walked by the same index, which lets the opposite
            // signs be checked in one pass.
            for (std::size_t n = 0; n < f.block.mainFaceKeys.size(); ++n) {
                const List<Vec3D>& top = *bc->vectorLists.Find(f.block.mainFaceKeys[n]);
                const List<Vec3D>& bottom = *bc->vectorLists.Find(f.block.mateFaceKeys[n]);
                // The load is given at all eight nodes of a quadratic face, mid-sides included,
                // unlike the corner sampling of the scalar fields.
                ASSERT_EQ(top.Count(), 8);
                ASSERT_EQ(bottom.Count(), 8);
                // (-6, 4, -30) in step 1 and (6, -4, 30) in step 2. The mate side has the normal
                // -z and so expects the negative.
                const Vec3D up = MinusSigmaN(Vec3D(0, 0, 1)) * sign;
                for (int k = 0; k < 8; ++k) {
                    EXPECT_NEAR(top[k].x, up.x, 1e-10);
                    EXPECT_NEAR(top[k].y, up.y, 1e-10);
                    EXPECT_NEAR(top[k].z, up.z, 1e-10);
                    EXPECT_NEAR(bottom[k].x, -up.x, 1e-10);
                    EXPECT_NEAR(bottom[k].y, -up.y, 1e-10);
                    EXPECT_NEAR(bottom[k].z, -up.z, 1e-10);
                }
            }
        }
    }
}

TEST(ApplyCrackTractions, AMissingOutsideFileOrNoReaderLeavesTheDefinitionOut)
{
    // Three ways to lose an outside definition: no mesh, no stress file, or files that are there
    // but no wrapper to read them. The last gives the same "missing file" text, because finding
    // and reading share one warning.
    struct Case {
        const char* mesh;
        const char* stress;
        bool reader;
        const char* warning;
    } cases[] = {
        {"nowhere.inp", "uncracked.dtp", true, "Error applying mesh based CFT; missing file: nowhere.inp"},
        {"uncracked.inp", "D:\\old\\none.dtp", true, "Error applying mesh based CFT; missing file: D:\\old\\none.dtp"},
        {"uncracked.inp", "uncracked.dtp", false, "Error applying mesh based CFT; missing file: uncracked.inp"},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (!c.reader) KCore::CodeWrapper::SetFactory(nullptr);
        f.Constant(1);
        f.External(2, c.mesh, c.stress);
        KelTest::LogCapture log;
        f.core.ApplyCrackTractions(false);
        int total = 0;
        EXPECT_EQ(log.Warnings(c.warning, &total), 1) << c.warning;
        // Exactly one warning in total: once the mesh fails, the stress file is not tried, and the
        // constant traction adds none.
        EXPECT_EQ(total, 1);
        EXPECT_EQ(f.Conditions(1), 4);
        // Step 2 exists although nothing loads it, since the steps are made for the whole list
        // before the first definition is applied.
        EXPECT_EQ(f.Conditions(2), 0);
        EXPECT_EQ(f.ModelText("crack_face_tract_case_1"), String(""));
        // A definition that is left out also skips its case mark, so the model does not claim a
        // traction for that load case.
        EXPECT_EQ(f.ModelText("crack_face_tract_case_2"), String("<absent>"));
    }
}

TEST(ApplyCrackTractions, AModalCaseGetsASecondStepOnlyWithASecondSubstep)
{
    // The last substep of the results, then the expected number of steps and the number of the
    // second step, -1 for none. The load cases are 1 and 3, so the steps 0 to 3 make four, and the
    // next free one is 3 + 1 = 4. A last substep of 3 still gives one extra step, for substep 2.
    struct Case {
        int lastSubstep;
        int wantSteps;
        int wantSecond;
    } cases[] = {{0, 4, -1}, {1, 4, -1}, {2, 5, 4}, {3, 5, 4}};
    for (const Case& c : cases) {
        Fixture f;
        f.lastSubstep = c.lastSubstep;
        f.Constant(1);
        // Added last on purpose, as the free step is counted from the last definition's load case.
        ExternalCrackTraction& modal = f.External(3);
        modal.modal_analysis = true;
        modal.external_substep = 1;
        f.core.ApplyCrackTractions(false);
        EXPECT_EQ(f.model().loadSteps.Count(), c.wantSteps) << "last substep " << c.lastSubstep;
        EXPECT_EQ(modal.second_load_step, c.wantSecond);
        EXPECT_EQ(modal.second_substep, c.wantSecond == -1 ? -1 : 2);
        if (c.wantSecond != -1) {
            EXPECT_EQ(f.Conditions(c.wantSecond), 4);
        }
        // Applied again, the second step is the same one, not one more.
        f.core.ApplyCrackTractions(false);
        // The numbering starts again at 4, and step 4 is already there, so no step is appended.
        EXPECT_EQ(f.model().loadSteps.Count(), c.wantSteps);
        EXPECT_EQ(modal.second_load_step, c.wantSecond);
    }
}

TEST(ApplyCrackTractions, ATemperatureModelFileIsReadByTheCodeOfItsExactExtension)
{
    // temps.INP and temps.txt are present in the working directory but have no code for their
    // extension, hence "unreadable"; gone.inp is not there at all, hence "missing".
    struct Case {
        const char* file;
        int wantCode;     // 0: not read
        const char* warning;
    } cases[] = {
        {"temps.inp", 4, nullptr},
        {"temps.cdb", 2, nullptr},
        {"temps.INP", 0, "Error applying mesh based CFT temperatures; unreadable file: temps.INP"},
        {"temps.txt", 0, "Error applying mesh based CFT temperatures; unreadable file: temps.txt"},
        {"gone.inp", 0, "Error applying mesh based CFT temperatures; missing file: gone.inp"},
    };
    for (const Case& c : cases) {
        Fixture f;
        ConstantCrackTraction& t = f.Constant(1);
        t.temperature.temperature_source = CftTemperature::kMeshFile;
        t.temperature.temperature_file = c.file;
        KelTest::LogCapture log;
        f.core.ApplyCrackTractions(false);
        // A temperature model is kept in the same cache as the outside meshes, again under the
        // name the definition gives.
        EXPECT_EQ(f.core.ExternalMesh(String(c.file)) != nullptr, c.wantCode != 0) << c.file;
        if (c.wantCode != 0) {
            // A constant traction reads no outside file itself, so the single read is that of the
            // temperatures.
            ASSERT_EQ(f.codes.size(), 1u);
            EXPECT_EQ(f.codes[0], c.wantCode);
            EXPECT_EQ(log.WarningCount(), 0);
        } else {
            EXPECT_TRUE(f.codes.empty()) << c.file;
            EXPECT_EQ(log.Warnings(c.warning), 1) << c.file;
        }
        // The traction is applied before its temperature file is looked at, so a file that fails
        // costs the temperatures and not the load.
        EXPECT_EQ(f.Conditions(1), 4);
    }
}

TEST(ApplyCrackTractions, ADtpTemperatureComesFromTheDefinitionsOwnLoadCase)
{
    Fixture f;
    ExternalCrackTraction& t = f.External(3);
    t.temperature.temperature_source = CftTemperature::kDtpLoadStep;
    // A number that must be overwritten: it differs both from the load case 3 and from the outside
    // step 1, so the check below shows which of them is taken.
    t.temperature.external_temp_loadstep = 7;
    f.core.ApplyCrackTractions(false);
    EXPECT_EQ(t.temperature.external_temp_loadstep, 3);
    String text;
    // This is the value by which CodeWrapper::TransferCftTemperatures picks out the steps to map
    // from the results.
    EXPECT_EQ(FemModel::GetStringValue(*f.model().GetLoadStep(3)->values, text, "CFT_temp_source"), String("DTP_LS"));
}

TEST(ApplyCrackFaceContact, MarksTheModelAndTheSifParameters)
{
    Fixture f;
    f.core.ApplyCrackFaceContact();
    EXPECT_EQ(f.ModelText("crack_face_contact"), String("contact"));
    EXPECT_TRUE(f.core.StoredSifParams()->do_crack_face_contact);
    EXPECT_TRUE(f.core.StoredSifParams()->have_contact_data);
    // Contact and pressure terms are separate switches; turning on the first must not turn on the
    // second.
    EXPECT_FALSE(f.core.StoredSifParams()->do_press_terms);
}

TEST(BuildTreatedSurface, TheNamedFacesOfTheUncrackedModelBecomeTheSurface)
{
    // The uncracked model: the cracked block itself serves, its faces on x = 0 (face 0 of the
    // brick class is the side x = 0 in its corner order) being the treated ones.
    struct Case {
        // Whether the core holds queries of the uncracked model; without them no surface is built,
        // even when faces are named.
        bool queries;
        // Element * 10 + face: 10 is face 0 of element 1, and 9990 is face 0 of element 999, which
        // the block lacks. One unknown element drops the whole surface, so the good face 10 beside
        // it yields no triangles either.
        std::vector<int> keys;
        int wantTriangles;
        const char* warning;
    } cases[] = {
        {true, {}, 0, nullptr},
        {false, {10}, 0, nullptr},
        {true, {10}, 2, nullptr},
        {true, {10, 9990}, 0, "Element 999 with EId+Fid (9990) not found"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A copy, so the surface is built from a model separate from the one the core holds.
        const FemModel uncracked = f.model();
        if (c.queries) KelTest::ModelsOf(f.core).origModelQueries = std::make_unique<KTools::MeshTools>(uncracked);
        SurfTreatCrackTraction t;
        for (int key : c.keys) t.elem_faces.Append(key);
        KelTest::LogCapture log;
        f.core.BuildTreatedSurface(t, uncracked);
        EXPECT_EQ(t.surface.triangles.Count(), c.wantTriangles) << c.keys.size() << " faces";
        if (c.warning != nullptr) {
            EXPECT_EQ(log.Warnings(c.warning), 1);
        } else {
            EXPECT_EQ(log.WarningCount(), 0);
        }
    }
}

TEST(ApplyCrackTractions, TheStepOfADefinitionIsItsOwnOrTheOneItIsAddedTo)
{
    // The key tells whether the definition has the step to itself or joins what is there; its text
    // is a label fixed by the kind of traction, "surface" in the case of a polynomial.
    struct Case {
        int kind;            // 1 constant, 4 polynomial, 6 outside
        bool newLoadCase;
        const char* key;     // the step value that records it
        const char* want;
    } cases[] = {
        {1, true, "CFT_new_load_step", "constant"},
        {1, false, "CFT_added_to_load_step", "constant"},
        {4, true, "CFT_new_load_step", "surface"},
        {4, false, "CFT_added_to_load_step", "surface"},
        {6, true, "CFT_new_load_step", "external_dist"},
        {6, false, "CFT_added_to_load_step", "external_dist"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A step with a load set of its own applied at 2.0: added loads need a set at 1.0.
        FemModel::LoadStep* step = KelTest::ModelsOf(f.core).model->GetLoadStep(1);
        step->loadSetId = 7;
        step->caseControl = true;
        step->loadScale = 2.0;
        CrackTraction* t = nullptr;
        if (c.kind == 1) t = &f.Constant(1);
        if (c.kind == 4) {
            auto& poly = f.Add<Polynomial1DCrackTraction>(1);
            // Direction and coefficient are both given, because a polynomial without coefficients
            // is skipped and would leave no load to look at.
            poly.force_dir = Vec3D(0, 0, 1);
            poly.coefficients.Append(3.0);
            t = &poly;
        }
        if (c.kind == 6) t = &f.External(1);
        t->new_load_case = c.newLoadCase;
        f.core.ApplyCrackTractions(false);
        String text;
        const FemModel::LoadStep* s = f.model().GetLoadStep(1);
        EXPECT_EQ(FemModel::GetStringValue(*s->values, text, c.key), String(c.want)) << c.kind;
        const FemModel::BoundCond* force = s->GetBoundCond(1);
        ASSERT_NE(force, nullptr);
        // Its own set 7, or a fresh set 8 entered in the step's combination at 1.0.
        EXPECT_EQ(FemModel::GetIntValue(*force->values, "nas_sid"), c.newLoadCase ? 7 : 8) << c.kind;
        if (!c.newLoadCase) {
            ASSERT_EQ(s->loadCombination.Count(), 1);
            EXPECT_EQ(s->loadCombination[0].first, 8);
            // The step's own scale of 2.0 must not reach the added traction, so its set enters the
            // combination with a factor of its own.
            EXPECT_EQ(s->loadCombination[0].second, 1.0);
        }
    }
}

using KelTest::InTempDir;

TEST(ApplyCrackTractions, ThePolynomialDebugFileFollowsTheSetting)
{
    // The text of the setting and whether the file should appear. No entry counts as off, and both
    // "true" and "1" switch it on.
    struct Case {
        const char* setting;   // null: no entry
        bool wantFile;
    } cases[] = {{nullptr, false}, {"true", true}, {"1", true}, {"off", false}};
    for (const Case& c : cases) {
        // Entered before the fixture is built: the debug file goes to the process's current
        // directory, which is not the working directory the fixture gives to the core.
        InTempDir here("kel_cft_apply");
        KTools::Settings& settings = KTools::Settings::Instance();
        if (c.setting != nullptr) settings.WriteString("prog_defs", "debug_poly_tract", c.setting);
        Fixture f;
        auto& poly = f.Add<Polynomial1DCrackTraction>(1);
        poly.force_dir = Vec3D(0, 0, 1);
        poly.coefficients.Append(3.0);
        f.core.ApplyCrackTractions(false);
        // The settings outlive the test, so the entry is taken out before the checks; otherwise a
        // failed ASSERT could leave it switched on for later tests.
        settings.RemoveEntry("prog_defs", "debug_poly_tract");
        EXPECT_EQ(fs::exists("debug_poly_tract.txt"), c.wantFile) << (c.setting ? c.setting : "none");
        // The main side carries f * c0, the mate side its opposite.
        const FemModel::BoundCond* bc = Condition(f.model(), 1, FemModel::BoundCond::kCftTract);
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ((*bc->vectorLists.Find(f.block.mainFaceKeys[0]))[0].z, 3.0);
        EXPECT_EQ((*bc->vectorLists.Find(f.block.mateFaceKeys[0]))[0].z, -3.0);
    }
}

TEST(ApplyCrackTractions, ASurfaceTreatmentLoadsEachFaceWithTheProfilesMeanOverIt)
{
    // Treated: the block's side x = 0, so the depth of a point is its x. The profile is 100 to
    // the depth 0.5, then falls linearly to 40 at 1 (and stays). Over a crack face x in [0, 1]
    // its mean is (100 * 0.5 + 0.5 * (100 + 40) / 2) / 1 = 85. The test block lists its front
    // nodes in the side sets too; taken out of them, the front corners (x = 1) are not sampled
    // and keep 0, and the mouth corners take the whole of the face's integral: 2 * 85.
    Fixture f;
    for (const char* side : {"all_main_side_nodes", "all_mate_side_nodes"})
        for (int id : f.block.frontNodes) KelTest::ModelsOf(f.core).model->FindNodeSet(side)->RemoveId(id);
    // Copied after the front nodes were taken out of the side sets. The application builds the
    // treated surface from this model because the definition arrives without triangles, and it
    // does so only if the queries exist as well.
    KelTest::ModelsOf(f.core).origModel = std::make_unique<FemModel>(f.model());
    KelTest::ModelsOf(f.core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(f.core).origModel);
    auto& treat = f.Add<SurfTreatCrackTraction>(1);
    treat.dist = KTools::InterpFunc(List<double>{0.0, 0.5, 1.0, 2.0}, List<double>{100.0, 100.0, 40.0, 40.0},
                                    KTools::InterpFunc::kClampMode);
    // The core's own model and not a copy, so the loads applied further down are visible through
    // it.
    const FemModel& m = f.model();
    for (int cz = 0; cz < 2; ++cz)
        for (int cy = 0; cy < 2; ++cy) {
            const int elemId = f.block.ElemId(0, cy, cz);
            const FemModel::Elem* elem = m.FindElem(elemId);
            for (int face = 0; face < 6; ++face) {
                const int* local = FemModel::GetFaceNodesOfType(elem->type, face);
                // A face belongs to the treated side if every one of its nodes has x = 0. The two
                // by two elements of the first column have one such face each, which gives the
                // four keys expected below.
                bool onSide = true;
                for (int i = 0; i < FemModel::NumFaceNodesOfType(elem->type, face); ++i)
                    onSide = onSide && m.FindNode(elem->nodes[local[i]])->position.x == 0.0;
                if (onSide) treat.elem_faces.Append(elemId * 10 + face);
            }
        }
    ASSERT_EQ(treat.elem_faces.Count(), 4);
    f.core.ApplyCrackTractions(false);
    EXPECT_GT(treat.surface.triangles.Count(), 0);
    const FemModel::BoundCond* press = Condition(m, 1, FemModel::BoundCond::kCftPress);
    ASSERT_NE(press, nullptr);
    // The face carries one pressure, the mean of its corner values: two front corners at 0 and two
    // mouth corners at -170 give -340 / 4 = -85.
    for (const int key : f.block.mainFaceKeys) EXPECT_NEAR((*press->realLists.Find(key))[0], -85.0, 1e-9);
    for (const int key : f.block.mateFaceKeys) EXPECT_NEAR((*press->realLists.Find(key))[0], -85.0, 1e-9);

    // Sampled once more directly, to see the corner values that the face pressure above has
    // already averaged away.
    const List<ResidElemTract> faces = KCore::SurfaceTreatmentFaces(m, treat);
    for (const ResidElemTract& face : faces) {
        ASSERT_EQ(face.values.Count(), 4);
        for (int k = 0; k < 4; ++k) {
            // The exact comparison works because the front nodes lie at x = 1 without rounding.
            if (face.coords[k].x == 1.0) {
                EXPECT_EQ(face.values[k], 0.0) << "front corner";
            } else {
                EXPECT_NEAR(face.values[k], -170.0, 1e-9) << "mouth corner";
            }
        }
    }
}

}  // namespace
