// The analysis run and the saving commands through stand-in wrappers: what the core hands the
// wrapper, what it takes back, what it records and refuses. The run through the solver itself is
// tested in core/wrappers (analysis_run_ccx_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "testsupport/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// What the stand-in wrapper's run received, and what it answers.
struct RunSeen {
    // Several defaults differ from what a plain run hands over: growthStep true against false,
    // step 0 against -1, both tags "x" against "", flagsIn -1 and kind 0 against 1. An expectation
    // on these fields therefore fails if the run never filled the record.
    int calls = 0;
    std::string job;
    std::string global;
    const AnalysisOptions* options = nullptr;
    bool growthStep = true;
    int step = 0;
    std::string tag = "x";
    std::string previousTag = "x";
    const FemModel* model = nullptr;
    int flagsIn = -1;
    const KELCore* core = nullptr;
    int kind = 0;
    // Read out during the run, because the options object belongs to KELCore::RunAnalysis and is
    // destroyed when that returns; afterwards the options pointer above serves for comparing
    // addresses, not for reading through.
    bool tractionsFlag = false;
    std::string contactValue;
};
// Global because the wrapper is created and destroyed inside KELCore::RunAnalysis, so a test never
// holds it. Fixture resets the record.
RunSeen g_run;

// A run that reads back one displacement and marks the results read.
class RunWrapper : public KelTest::NullCodeWrapper {
public:
    explicit RunWrapper(int type) : NullCodeWrapper(type) {}
    // Stores its arguments in g_run, then answers as a finished run would: it clears kStateChanged
    // in the caller's flags, sets kStateDisplacements and leaves the other bits as they came.
    FemResultsPtr RunAnalysis(const String& job, const String& global, AnalysisOptions* options, bool growth,
                              int step, const String& tag, const String& previousTag, FemModel* model, int* flags,
                              KELCore* core, int kind) override
    {
        ++g_run.calls;
        g_run.job = job.CStr();
        g_run.global = global.CStr();
        g_run.options = options;
        g_run.growthStep = growth;
        g_run.step = step;
        g_run.tag = tag.CStr();
        g_run.previousTag = previousTag.CStr();
        g_run.model = model;
        g_run.flagsIn = *flags;
        g_run.core = core;
        g_run.kind = kind;
        g_run.tractionsFlag = options->crack_face_tractions;
        const FemModel::ValueDict& values = model->modelValues;
        String contact;
        // The lookup is made just for a key that is present; without it contact stays empty, which
        // is how a run without contact shows in contactValue.
        if (values.Contains(String("crack_face_contact")))
            FemModel::GetStringValue(values, contact, String("crack_face_contact"));
        g_run.contactValue = contact.CStr();
        *flags = (*flags & ~KELCore::kStateChanged) | KELCore::kStateDisplacements;
        auto results = std::make_unique<KTools::FemResults>();
        results->AddVector(1, 0, KTools::FemResults::kDisplacement, KTools::Vec3D(0.5, 0, 0), {1, -1});
        return results;
    }
    // One fixed argument, so that the recorded text can be compared whole.
    void RecordOptions(AnalysisOptions*, KCore::Recorder* recorder) override { recorder->AddArg("flags", List<String>{"FILE_ONLY"}); }
};

std::unique_ptr<KCore::CodeWrapper> MakeRunWrapper(int type)
{
    // A null wrapper is what makes the core throw 141, so any type other than these two serves as
    // a code without one.
    if (type != KCore::kModelAbaqus && type != KCore::kModelAnsys) return nullptr;
    return std::make_unique<RunWrapper>(type);
}

struct Fixture {
    std::string dir = KelTest::TempDir("analysis_run");
    KELCore core;
    Fixture()
    {
        KCore::CodeWrapper::SetFactory(&MakeRunWrapper);
        // Clears what an earlier fixture's run left, so calls counts from 0 even when one test
        // builds several fixtures.
        g_run = RunSeen();
        // A run without a model is refused with 144, so a model is given by default and the
        // refusal test takes it away.
        core.model = std::make_unique<FemModel>();
        core.model->AddNode(1, KTools::Vec3D(0, 0, 0), 0);
    }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        fs::remove_all(dir);
    }
    // Turns recording on and returns the stream the commands go to. It has to come before the
    // command, since the run looks at recordingOn before it calls the wrapper.
    std::ostringstream* Record()
    {
        auto* out = new std::ostringstream;
        core.recorder.commandStream = out;
        core.recorder.SetDirectory(dir.c_str());
        core.recordingOn = true;
        return out;
    }
    String Path(const char* name) const { return (dir + "/" + name).c_str(); }
};

// Runs f and returns the code of the ExceptionBase it throws, or 0 if it throws nothing. The
// detail is written on a throw alone, and exceptions of other types pass through.
int CodeOf(const std::function<void()>& f, String* detail = nullptr)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        if (detail != nullptr) *detail = e.Message();
        return e.Code();
    }
    return 0;
}

TEST(RunAnalysis, HandsTheWrapperACopyOfTheOptionsAndTakesItsResults)
{
    Fixture f;
    AnalysisOptions options;
    f.core.modelState = KELCore::kStateChanged | KELCore::kStateFlawPatches;
    f.core.RunAnalysis(KCore::kModelAbaqus, f.Path("job.inp"), &options);
    ASSERT_EQ(g_run.calls, 1);
    EXPECT_EQ(g_run.job, f.dir + "/job.inp");
    EXPECT_EQ(g_run.global, "");
    EXPECT_NE(g_run.options, nullptr);
    EXPECT_NE(g_run.options, &options);  // the copy, gone after the run
    EXPECT_FALSE(g_run.growthStep);
    EXPECT_EQ(g_run.step, -1);
    EXPECT_EQ(g_run.tag, "");
    EXPECT_EQ(g_run.previousTag, "");
    EXPECT_EQ(g_run.model, f.core.model.get());
    EXPECT_EQ(g_run.flagsIn, KELCore::kStateChanged | KELCore::kStateFlawPatches);
    EXPECT_EQ(g_run.core, &f.core);
    EXPECT_EQ(g_run.kind, 1);
    // The flags the wrapper set are the core's; its results replace the core's.
    EXPECT_EQ(f.core.modelState, KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
    ASSERT_TRUE(f.core.results);
    EXPECT_TRUE(f.core.results->HasResult(1, 0, KTools::FemResults::kDisplacement, {1, -1}));
    // The job goes to the wrapper with its full path, while the model name keeps just the last
    // part.
    EXPECT_EQ(std::string(f.core.modelName.CStr()), "job.inp");
}

TEST(RunAnalysis, AnAnsysGlobalModelWithoutExtensionIsTheCdbFile)
{
    struct Case {
        int type;
        const char* global;
        const char* expected;
    };
    const Case cases[] = {
        {KCore::kModelAnsys, "glob", "glob.cdb"},
        {KCore::kModelAnsys, "glob.dat", "glob.dat"},
        {KCore::kModelAnsys, "", ""},
        {KCore::kModelAbaqus, "glob", "glob"},  // only the ANSYS global model is a .cdb by default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.global);
        // A new fixture per case, so g_run.global comes from this case's run.
        Fixture f;
        AnalysisOptions options;
        options.global_model = c.global;
        f.core.RunAnalysis(c.type, "job.inp", &options);
        EXPECT_EQ(g_run.global, c.expected);
        EXPECT_EQ(std::string(options.global_model.CStr()), c.global);  // the caller's options stay
    }
}

TEST(RunAnalysis, AppliesCrackFaceContactBeforeTheRunAndMarksTheSifParameters)
{
    Fixture f;
    AnalysisOptions options;
    options.crack_face_contact = true;
    // Set up before the run so that the marks made while contact is applied can be read from it
    // afterwards.
    f.core.sifCompParams = std::make_unique<SifCompParams>();
    f.core.RunAnalysis(KCore::kModelAbaqus, "job.inp", &options);
    EXPECT_EQ(g_run.contactValue, "contact");
    EXPECT_TRUE(f.core.sifCompParams->do_crack_face_contact);
    EXPECT_TRUE(f.core.sifCompParams->have_contact_data);

    // The second fixture brings a new model and an empty g_run, so the "contact" of the first run
    // cannot show up here.
    Fixture g;
    AnalysisOptions plain;
    g.core.RunAnalysis(KCore::kModelAbaqus, "job.inp", &plain);
    EXPECT_EQ(g_run.contactValue, "");
}

TEST(RunAnalysis, RefusesACodeWithoutWrapperOrACoreWithoutModelBeforeRecording)
{
    struct Case {
        int type;
        bool model;
        int code;
    };
    // The first two fail at the wrapper lookup although a model is there; the third gets its
    // wrapper and fails at the model check that follows.
    const Case cases[] = {{KCore::kModelNastran, true, 141}, {0, true, 141}, {KCore::kModelAbaqus, false, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fixture f;
        if (!c.model) f.core.model.reset();
        std::ostringstream* out = f.Record();
        AnalysisOptions options;
        String detail;
        EXPECT_EQ(CodeOf([&] { f.core.RunAnalysis(c.type, "run.inp", &options); }, &detail), c.code);
        EXPECT_EQ(std::string(detail.CStr()), "run.inp");
        // Both checks come before BeginCommand, so a refused run leaves no text in the command
        // stream.
        EXPECT_EQ(out->str(), "");
        EXPECT_EQ(g_run.calls, 0);
        EXPECT_FALSE(f.core.results);
    }
}

TEST(RunAnalysis, RecordsTheTypeNameTheFileAndTheWrappersOptions)
{
    Fixture f;
    std::ostringstream* out = f.Record();
    AnalysisOptions options;
    f.core.RunAnalysis(KCore::kModelAbaqus, f.Path("job 1.inp"), &options);
    // The directory given to the recorder is dropped from the path, and the name with a space is
    // quoted. The wrapper's flags come last because RecordOptions is called after the file
    // argument and before EndCommand.
    EXPECT_EQ(out->str(), "\nRunAnalysis(\n    model_type=ABAQUS,\n    file_name='job 1.inp',\n    flags=[FILE_ONLY])\n");
}

}  // namespace
