// The analysis run and the saving commands through stand-in wrappers: what the core hands the
// wrapper, what it takes back, what it records and refuses. The run through the solver itself is
// tested in core/wrappers (analysis_run_ccx_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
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
    // Zero after a refused command shows that the core turned it down before it called the
    // wrapper's run.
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
    bool tractionsFlag = false;
    std::string contactValue;
};
// A global, because the core makes the wrapper through the factory and drops it when its
// RunAnalysis returns: a test has no wrapper object left to ask. Fixture's constructor resets it.
RunSeen g_run;

// A run that reads back one displacement and marks the results read.
class RunWrapper : public KelTest::NullCodeWrapper {
public:
    explicit RunWrapper(int type) : NullCodeWrapper(type) {}
    FemResultsPtr RunAnalysis(const String& job, const String& global, AnalysisOptions* options, bool growth,
                              int step, const String& tag, const String& previousTag, FemModel* model, int* flags,
                              KELCore* core, int kind) override
    {
        ++g_run.calls;
        g_run.job = job.CStr();
        g_run.global = global.CStr();
        // Kept for comparing addresses only. The core's copy of the options dies when its
        // RunAnalysis returns, so a test must not read through this pointer.
        g_run.options = options;
        g_run.growthStep = growth;
        g_run.step = step;
        g_run.tag = tag.CStr();
        g_run.previousTag = previousTag.CStr();
        g_run.model = model;
        // Must be taken before the flags are rewritten below. The rewrite clears kStateChanged,
        // adds kStateDisplacements and leaves the other bits alone: kStateChanged |
        // kStateFlawPatches comes back as kStateFlawPatches | kStateDisplacements.
        g_run.flagsIn = *flags;
        g_run.core = core;
        g_run.kind = kind;
        // Copied by value during the call, since the options are gone when the test looks.
        g_run.tractionsFlag = options->crack_face_tractions;
        // Read while the run is under way, so a value found here proves that the core had put it
        // on the model before it called the wrapper. Without the key the string stays empty.
        const FemModel::ValueDict& values = model->modelValues;
        String contact;
        if (values.Contains(String("crack_face_contact")))
            FemModel::GetStringValue(values, contact, String("crack_face_contact"));
        g_run.contactValue = contact.CStr();
        *flags = (*flags & ~KELCore::kStateChanged) | KELCore::kStateDisplacements;
        // One displacement at node 1, which the test looks up again in the core under the same ids
        // to see that the core took over these results.
        auto results = std::make_unique<KTools::FemResults>();
        results->AddVector(1, 0, KTools::FemResults::kDisplacement, KTools::Vec3D(0.5, 0, 0), {1, -1});
        return results;
    }
    // A fixed argument, so that the recorded text shows where the wrapper's options land: after
    // the model type and file name, before the command is closed.
    void RecordOptions(AnalysisOptions*, KCore::Recorder* recorder) override { recorder->AddArg("flags", List<String>{"FILE_ONLY"}); }
    // The mesh "deck": the node ids of the model written and the write kind.
    void WriteModel(const String&, std::ostream& out, FemModel* model, int, KELCore*, int kind) override
    {
        // Sorting makes the text independent of the order in which the dictionary is walked, so
        // tests can compare whole files. A model of nodes 101, 1 and 100 written with kind 1 gives
        // "kind 1 nodes 1 100 101"; a null model gives the line with no ids.
        std::vector<int> ids;
        if (model != nullptr)
            for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
        std::sort(ids.begin(), ids.end());
        out << "kind " << kind << " nodes";
        for (const int id : ids) out << ' ' << id;
        out << '\n';
    }
    // A global model of nodes 100 and 101, whatever the file holds.
    FemModelPtr ReadModelWithExtras(const String&, std::istream&, const List<KTools::FileName>* extras, int mode,
                                    int checks) override
    {
        g_readMode = mode;
        g_readChecks = checks;
        // -1 stands for a null list, to tell it from an empty one, which gives 0.
        g_readExtras = extras == nullptr ? -1 : extras->Count();
        auto global = std::make_unique<FemModel>();
        // These ids do not clash with the fixture's node 1, so the joined model holds three nodes
        // and its text shows which side each came from.
        global->AddNode(100, KTools::Vec3D(0, 0, 0), 0);
        global->AddNode(101, KTools::Vec3D(1, 0, 0), 0);
        return global;
    }
    // The join: the global nodes and the local ones; the core's node map names the join.
    FemModelPtr ConnectGlobalLocal(FemModel* local, FemModelPtr global, AnalysisOptions*, KELCore* core) override
    {
        // Starts from a copy of the global model and only reads the local one, so the core's
        // current model keeps its single node. The global model passed in is owned here and is
        // freed on return.
        auto merged = std::make_unique<FemModel>(*global);
        for (auto it = local->nodes.Begin(); it.Valid(); it.Next()) merged->AddNode(it.Key(), it.Value().position, 0);
        // Written into the core's own state on purpose: the mesh save must leave no node map
        // behind, and its test could not notice one if the join made none.
        KelTest::ModelsOf(*core).nodeMap = std::make_unique<KTools::Dict<int, int>>();
        KelTest::ModelsOf(*core).nodeMap->Insert(1, 1001);
        return merged;
    }
    // Static because the wrapper is gone by the time a test checks them. Fixture does not reset
    // them as it does g_run, so they hold the values of the last global model read by any test in
    // the program.
    static int g_readMode;
    static int g_readChecks;
    static int g_readExtras;
};
int RunWrapper::g_readMode = -1;
int RunWrapper::g_readChecks = -1;
// -2 means that no read has happened yet, as -1 is already taken by a null list.
int RunWrapper::g_readExtras = -2;

// Reads a global model as the others do, but joins none (as OxBOLT's).
class NoJoinWrapper : public RunWrapper {
public:
    explicit NoJoinWrapper(int type) : RunWrapper(type) {}
    // The null answer is what makes the core refuse a submodel's mesh save with code 141. The
    // global model passed in is freed here.
    FemModelPtr ConnectGlobalLocal(FemModel*, FemModelPtr, AnalysisOptions*, KELCore*) override { return nullptr; }
};

// A null return is how a code without a wrapper is played. ABAQUS, ANSYS and OxBOLT get one;
// NASTRAN and type 0 do not, and the core then raises code 141.
std::unique_ptr<KCore::CodeWrapper> MakeRunWrapper(int type)
{
    if (type == KCore::kModelOxbolt) return std::make_unique<NoJoinWrapper>(type);
    if (type != KCore::kModelAbaqus && type != KCore::kModelAnsys) return nullptr;
    return std::make_unique<RunWrapper>(type);
}

struct Fixture {
    std::string dir = KelTest::TempDir("analysis_run");
    KELCore core;
    Fixture()
    {
        KCore::CodeWrapper::SetFactory(&MakeRunWrapper);
        g_run = RunSeen();
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        KelTest::ModelsOf(core).model->AddNode(1, KTools::Vec3D(0, 0, 0), 0);
    }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        fs::remove_all(dir);
    }
    // Starts recording and returns the stream to read the commands from. The core owns the stream
    // from then on: the caller must not delete the pointer, nor use it after the core is gone.
    std::ostringstream* Record()
    {
        auto* out = new std::ostringstream;
        // Files in this folder are recorded by their bare names, which keeps the expected texts
        // free of the temporary path. A file elsewhere, such as /g/glob.inp, is recorded in full.
        KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
        core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
        return out;
    }
    String Path(const char* name) const { return (dir + "/" + name).c_str(); }
    std::string Text(const char* name) const { return KelTest::ReadFile(dir + "/" + name); }
    // The save of "m.fdb" with "m.inp" as ABAQUS, no results or global file named.
    void Save(const List<KELCore::AnalysisFlags>& flags = {})
    {
        core.SaveFdbModel(Path("m.fdb"), Path("m.inp"), "", "", KCore::kModelAbaqus, flags);
    }
    // The number of files in the folder (temporaries of failed saves included), the lock files
    // of the case the session holds left out.
    int FileCount() const
    {
        // Subfolders are not entered. After a save of m.fdb and m.inp the count is 2, and a
        // temporary left behind by a failed write would raise it.
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            n += entry.is_regular_file() && entry.path().extension() != ".kel-lock" ? 1 : 0;
        return n;
    }
};

// The value of `key` in the database text's STATICMETA section; "" when absent.
std::string MetaValue(const std::string& text, const std::string& key)
{
    // An absent section, an absent key and a key with an empty value all give "", so a test that
    // expects "" cannot tell these apart.
    const std::size_t meta = text.find("STATICMETA\n");
    if (meta == std::string::npos) return "";
    const std::size_t end = text.find("\n)", meta);
    // The line end before the key and the blank after it make this match a whole key at the start
    // of a line, not the tail of a longer one. A match beyond the section's closing parenthesis
    // belongs to another section and is dropped below.
    const std::size_t at = text.find("\n" + key + " ", meta);
    if (at == std::string::npos || at > end) return "";
    // Skips the leading line end, the key and the blank. For "ANAL_TYPE:", 10 characters long, the
    // value starts 12 characters after the match.
    const std::size_t from = at + key.size() + 2;
    return text.substr(from, text.find('\n', from) - from);
}

// Runs the call and turns the core's exception into its code; 0 means that nothing was thrown, and
// `detail` is then left as it was. Exceptions of other types pass through and fail the test.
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
    KelTest::SetModelState(f.core, KELCore::kStateChanged | KELCore::kStateFlawPatches);
    f.core.RunAnalysis(KCore::kModelAbaqus, f.Path("job.inp"), &options);
    ASSERT_EQ(g_run.calls, 1);
    EXPECT_EQ(g_run.job, f.dir + "/job.inp");
    EXPECT_EQ(g_run.global, "");
    EXPECT_NE(g_run.options, nullptr);
    EXPECT_NE(g_run.options, &options);  // the copy, gone after the run
    EXPECT_FALSE(g_run.growthStep);
    // With the false flag above, -1 and the two empty tags are what the core passes for an
    // analysis that is no growth step.
    EXPECT_EQ(g_run.step, -1);
    EXPECT_EQ(g_run.tag, "");
    EXPECT_EQ(g_run.previousTag, "");
    // The model itself is handed over, not a copy as with the options, so what a wrapper changes
    // in it stays in the core.
    EXPECT_EQ(g_run.model, f.core.CurrentModel());
    EXPECT_EQ(g_run.flagsIn, KELCore::kStateChanged | KELCore::kStateFlawPatches);
    EXPECT_EQ(g_run.core, &f.core);
    EXPECT_EQ(g_run.kind, 1);
    // The flags the wrapper set are the core's; its results replace the core's.
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
    ASSERT_TRUE(f.core.CurrentResults());
    EXPECT_TRUE(f.core.CurrentResults()->HasResult(1, 0, KTools::FemResults::kDisplacement, {1, -1}));
    // The folder is cut off: the model takes the bare file name of the job.
    EXPECT_EQ(std::string(f.core.ModelName().CStr()), "job.inp");
}

// The extension is added only if the code is ANSYS, the name is not empty and it has no extension
// yet. The check for an empty name matters: without it a run with no global model would ask for a
// file called ".cdb".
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
        Fixture f;
        AnalysisOptions options;
        options.global_model = c.global;
        f.core.RunAnalysis(c.type, "job.inp", &options);
        EXPECT_EQ(g_run.global, c.expected);
        // The core extends a string of its own and passes it as a separate argument, so the
        // options are not touched.
        EXPECT_EQ(std::string(options.global_model.CStr()), c.global);  // the caller's options stay
    }
}

TEST(RunAnalysis, AppliesCrackFaceContactBeforeTheRunAndMarksTheSifParameters)
{
    Fixture f;
    AnalysisOptions options;
    options.crack_face_contact = true;
    // Parameters are put in place beforehand so that the two contact marks set by the run can be
    // read back from them.
    KelTest::AnalysisOf(f.core).sifCompParams = std::make_unique<SifCompParams>();
    f.core.RunAnalysis(KCore::kModelAbaqus, "job.inp", &options);
    EXPECT_EQ(g_run.contactValue, "contact");
    EXPECT_TRUE(f.core.StoredSifParams()->do_crack_face_contact);
    EXPECT_TRUE(f.core.StoredSifParams()->have_contact_data);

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
    // NASTRAN and type 0 get no wrapper from the factory and fail with 141. The last case does get
    // one, and then fails with 144 for want of a model.
    const Case cases[] = {{KCore::kModelNastran, true, 141}, {0, true, 141}, {KCore::kModelAbaqus, false, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fixture f;
        if (!c.model) KelTest::ModelsOf(f.core).model.reset();
        std::ostringstream* out = f.Record();
        AnalysisOptions options;
        String detail;
        EXPECT_EQ(CodeOf([&] { f.core.RunAnalysis(c.type, "run.inp", &options); }, &detail), c.code);
        EXPECT_EQ(std::string(detail.CStr()), "run.inp");
        // Both refusals come before the command is recorded, so replaying a session does not
        // repeat a run that could not start.
        EXPECT_EQ(out->str(), "");
        EXPECT_EQ(g_run.calls, 0);
        EXPECT_FALSE(f.core.CurrentResults());
    }
}

TEST(RunAnalysis, RecordsTheTypeNameTheFileAndTheWrappersOptions)
{
    Fixture f;
    std::ostringstream* out = f.Record();
    AnalysisOptions options;
    f.core.RunAnalysis(KCore::kModelAbaqus, f.Path("job 1.inp"), &options);
    // The model type and the flags are bare words while the file name is quoted, which keeps its
    // blank intact.
    EXPECT_EQ(out->str(), "\nRunAnalysis(\n    model_type=ABAQUS,\n    file_name='job 1.inp',\n    flags=[FILE_ONLY])\n");
}

TEST(SaveFdbModel, WritesTheDatabaseNamingTheSaveAndTheMeshAndLeavesTheModelSavedAfterTwoSaves)
{
    Fixture f;
    KelTest::AnalysisOf(f.core).analysisMeta = std::make_unique<AnalysisMeta>();
    // Names that differ from those of the save, so the checks can tell whether a value came from
    // the core's metadata or from the arguments.
    KelTest::AnalysisOf(f.core).analysisMeta->meshFile = "old.inp";
    KelTest::AnalysisOf(f.core).analysisMeta->globalFile = "glob.inp";
    KelTest::SetModelState(f.core, KELCore::kStateChanged | KELCore::kStateMeshLoaded);
    // The second pass writes over the files of the first, with the session already holding the
    // case. It must give the same result, which also shows that the first save left nothing in the
    // core that changes the next one.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        f.core.SaveFdbModel(f.Path("m.fdb"), f.Path("m.inp"), "m.dtp", "", KCore::kModelAbaqus, {});
        EXPECT_EQ(f.core.ModelState() & KELCore::kStateChanged, 0);
        EXPECT_EQ(f.core.ModelState() & KELCore::kStateMeshLoaded, KELCore::kStateMeshLoaded);
        const std::string db = f.Text("m.fdb");
        EXPECT_EQ(MetaValue(db, "ANAL_TYPE:"), "ABAQUS");
        EXPECT_EQ(MetaValue(db, "MESH_FILE:"), f.dir + "/m.inp");
        EXPECT_EQ(MetaValue(db, "RSLT_FILE:"), "") << "no results to open with it";
        EXPECT_EQ(MetaValue(db, "GLOBAL_FILE:"), "glob.inp");  // an empty global name keeps the core's
        EXPECT_EQ(f.Text("m.inp"), "kind 1 nodes 1\n");
        // The database ends with the fingerprint of the mesh saved beside it, then with that of
        // its own text before it (an FNV-1a of the bytes, computed here by its definition).
        const std::optional<KTools::FileFingerprint> mesh = KTools::FingerprintOfFile(f.dir + "/m.inp");
        ASSERT_TRUE(mesh);
        // The offset of this last heading is also the number of bytes that the database's own
        // fingerprint covers: everything before it, the mesh fingerprint included.
        const std::size_t own = db.rfind("DATABASE_FINGERPRINT\n");
        ASSERT_NE(own, std::string::npos);
        EXPECT_EQ(db.substr(db.rfind("MESH_FINGERPRINT\n"), own - db.rfind("MESH_FINGERPRINT\n")),
                  "MESH_FINGERPRINT\n(\nVERSION: 1\nBYTES: 15\nFNV1A64: " + mesh->HashText() + "\n)\n");
        std::uint64_t hash = 14695981039346656037ULL;
        // The byte is combined first and the product taken after, as FNV-1a demands, with the
        // unsigned 64-bit product left to wrap. The cast keeps bytes above 127 from being
        // sign-extended, which would spoil the upper bits of the hash.
        for (std::size_t i = 0; i < own; ++i) hash = (hash ^ static_cast<unsigned char>(db[i])) * 1099511628211ULL;
        const KTools::FileFingerprint text{own, hash};
        EXPECT_EQ(db.substr(own), "DATABASE_FINGERPRINT\n(\nVERSION: 1\nBYTES: " + std::to_string(own) +
                                      "\nFNV1A64: " + text.HashText() + "\n)\n");
        // The core's own metadata is not the file's.
        EXPECT_EQ(std::string(f.core.StaticMeta()->meshFile.CStr()), "old.inp");
        EXPECT_EQ(std::string(f.core.ModelName().CStr()), "m.fdb");
    }
    // The database and the mesh alone: the m.dtp asked for is not made, since the core has no
    // results to copy.
    EXPECT_EQ(f.FileCount(), 2);
    // The session holds the saved case from its save on.
    EXPECT_TRUE(fs::exists(f.dir + "/m.kel-lock"));
    EXPECT_TRUE(fs::exists(f.dir + "/m.fdb.kel-lock"));

    // A global name that is given wins over the one in the core's metadata, which the saves above
    // fell back on.
    f.core.SaveFdbModel(f.Path("m.fdb"), f.Path("m.inp"), "", "glob2.inp", KCore::kModelAbaqus, {});
    EXPECT_EQ(MetaValue(f.Text("m.fdb"), "GLOBAL_FILE:"), "glob2.inp");
}

// The results go with the database: the bytes the core's results were read from are copied to
// the results name asked for, and the database names them; with no such file, results read from
// no file, or a file of another format, it names none, so that it opens without asking for a file
// that is not there. A file that holds other results than those read (another run wrote it since)
// is refused, and nothing is saved.
TEST(SaveFdbModel, TheResultsFileTheDatabaseNamesIsThere)
{
    struct Case {
        const char* name;
        const char* readFrom;  // the core's results file, relative to the folder; null: none
        bool present;          // that file is there
        bool read;             // the core's results were read from it, as it held `results`
        const char* rewritten; // what another program wrote to it since the read; null: nothing
        const char* asked;     // the results name given to the save
        const char* named;     // RSLT_FILE of the saved database
        int code;              // of the save
    };
    const Case cases[] = {
        {"results of a run under another name", "run_STEP_001.dtp", true, true, nullptr, "m.dtp", "m.dtp", 0},
        {"results saved over themselves", "m.dtp", true, true, nullptr, "m.dtp", "m.dtp", 0},
        {"results whose file is gone", "run.dtp", false, true, nullptr, "m.dtp", "", 0},
        {"results of another format", "run.fil", true, true, nullptr, "m.dtp", "", 0},
        {"no results", nullptr, false, false, nullptr, "m.dtp", "", 0},
        {"no results name asked", "run.dtp", true, true, nullptr, "", "", 0},
        {"results not read from the file", "run.dtp", true, false, nullptr, "m.dtp", "", 0},
        {"another run's results written over the file read", "run.dtp", true, true, "DISPLACEMENT\n1 0.7 0 0\n",
         "m.dtp", nullptr, KELCore::kResultsOfAnotherSave},
        {"the same, saved over themselves", "m.dtp", true, true, "DISPLACEMENT\n1 0.7 0 0\n", "m.dtp", nullptr,
         KELCore::kResultsOfAnotherSave},
    };
    // 23 bytes, 13 in the heading line and 10 in the values. The rewritten text with 0.7 is just
    // as long, so a comparison of sizes would miss the change and only the hash can reveal it.
    const std::string results = "DISPLACEMENT\n1 0.5 0 0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        KelTest::AnalysisOf(f.core).analysisMeta = std::make_unique<AnalysisMeta>();
        if (c.readFrom != nullptr) {
            KelTest::AnalysisOf(f.core).analysisMeta->rsltFile = f.Path(c.readFrom);
            if (c.present) KelTest::WriteFile(f.dir + "/" + c.readFrom, results);
            // The record a results read leaves: the file and what it held then.
            if (c.read) {
                // Built from the text and not from the file, so the case whose file is gone can
                // still have a record of what was read.
                KTools::FingerprintBuilder held;
                held.Add(results.data(), results.size());
                KelTest::ModelsOf(f.core).resultsSource = KCore::ModelResultsState::ResultsSource{f.Path(c.readFrom), held.Result()};
            }
            // Has to follow the fingerprint above: the record describes the old contents while the
            // disk holds the new.
            if (c.rewritten != nullptr) KelTest::WriteFile(f.dir + "/" + c.readFrom, c.rewritten);
        }
        // An empty name must stay empty; Path would turn it into the folder's own path.
        const String asked = c.asked[0] == '\0' ? String() : f.Path(c.asked);
        String detail;
        EXPECT_EQ(CodeOf([&] { f.core.SaveFdbModel(f.Path("m.fdb"), f.Path("m.inp"), asked, "", KCore::kModelAbaqus, {}); },
                         &detail),
                  c.code)
            << detail.CStr();
        // Refused cases end inside this block. They have a null `named`, which the lines after it
        // would read through.
        if (c.code != 0) {
            EXPECT_NE(std::string(detail.CStr()).find(f.dir + "/" + c.readFrom + " holds 23 bytes"), std::string::npos)
                << detail.CStr();
            EXPECT_FALSE(fs::exists(f.dir + "/m.fdb"));
            EXPECT_FALSE(fs::exists(f.dir + "/m.inp"));
            EXPECT_EQ(f.Text(c.readFrom), c.rewritten);
            // Where the results were to be saved over themselves, the file asked for is the one
            // read from and rightly exists.
            if (std::string(c.readFrom) != c.asked) {
                EXPECT_FALSE(fs::exists(f.dir + "/" + c.asked));
            }
            continue;
        }
        const std::string named = c.named[0] == '\0' ? "" : f.dir + "/" + c.named;
        const std::string db = f.Text("m.fdb");
        EXPECT_EQ(MetaValue(db, "RSLT_FILE:"), named);
        // The database records the fingerprint of the results it names, and of none else.
        EXPECT_EQ(db.find("RESULTS_FINGERPRINT\n(\nVERSION: 1\nBYTES: 23\n") != std::string::npos, !named.empty());
        if (!named.empty()) {
            EXPECT_EQ(KelTest::ReadFile(named), results);
        }
        // Without results to copy, no file may appear under the name asked for, unless that is the
        // very file the results came from.
        if (named.empty() && c.asked[0] != '\0' && (c.readFrom == nullptr || std::string(c.readFrom) != c.asked)) {
            EXPECT_FALSE(fs::exists(f.dir + "/" + c.asked));
        }
        if (c.present) {
            EXPECT_EQ(f.Text(c.readFrom), results) << "the file read from stays";
        }
        // The core's own metadata still names the file its results came from.
        EXPECT_EQ(std::string(f.core.StaticMeta()->rsltFile.CStr()), c.readFrom ? f.dir + "/" + c.readFrom : "");
    }
}

// Either half of the save can fail, and both old files must survive each time. An unwritable
// database must not leave a new mesh beside the old database, nor an unwritable mesh a new
// database beside the old mesh.
TEST(SaveFdbModel, AFailedSaveLeavesBothOldFilesByteForByte)
{
    struct Case {
        const char* name;
        const char* fdb;    // relative to the folder
        const char* mesh;
        int type;
        int code;
        const char* detail;  // the name the error gives, relative to the folder
        long failingWrite;   // of the disk, 0: none
    };
    const Case cases[] = {
        {"unwritable mesh path", "m.fdb", "none/m.inp", KCore::kModelAbaqus, 101, "none/m.inp", 0},
        {"unwritable database path", "none/m.fdb", "m.inp", KCore::kModelAbaqus, 101, "none/m.fdb", 0},
        {"code without wrapper", "m.fdb", "m.inp", KCore::kModelNastran, 141, "m.inp", 0},
        {"disk full in the database", "m.fdb", "m.inp", KCore::kModelAbaqus, 101, "m.fdb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        KelTest::WriteFile(f.dir + "/m.fdb", "old database\n");
        KelTest::WriteFile(f.dir + "/m.inp", "old mesh\n");
        // Set so that the check below can show that a failed save still counts the model as
        // unsaved.
        KelTest::SetModelState(f.core, KELCore::kStateChanged);
        String detail;
        KTools::AtomicFile::SetWriteFaultForTest(c.failingWrite, c.failingWrite > 0 ? 64 : 0);
        const int code = CodeOf(
            [&] { f.core.SaveFdbModel(f.Path(c.fdb), f.Path(c.mesh), "", "", c.type, {}); }, &detail);
        // The fault setting is shared by the process and would hit the next case's writes. This
        // line is reached after a failure too, since CodeOf catches the core's exception.
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(std::string(detail.CStr()), f.dir + "/" + c.detail);
        EXPECT_EQ(f.Text("m.fdb"), "old database\n");
        EXPECT_EQ(f.Text("m.inp"), "old mesh\n");
        EXPECT_EQ(f.FileCount(), 2);  // no temporary left behind
        EXPECT_EQ(f.core.ModelState() & KELCore::kStateChanged, KELCore::kStateChanged);
        // A save that failed leaves no entry in the history either.
        EXPECT_EQ(f.core.StoredHistorySummary().Count(), 0);
    }
}

TEST(SaveFdbModel, DerivesSifParametersFromTheModelUnlessTheyWereReadOrSet)
{
    struct Case {
        const char* name;
        const char* modelValue;  // set to "yes" on the model, or null
        bool temperatureResults;
        bool stateBit;           // kStateSifParams set, with parameters all off
        bool pressure, thermal, contact;
    };
    // In the last row the model carries a traction value and temperature results, which would
    // switch on the pressure and thermal terms; as the state bit marks the parameters as set, they
    // stay off.
    const Case cases[] = {
        {"crack-face traction value", "crack_face_traction", false, false, true, false, false},
        {"crack-face contact value", "crack_face_contact", false, false, false, false, true},
        {"temperature results", nullptr, true, false, false, true, false},
        {"nothing", nullptr, false, false, false, false, false},
        {"parameters set", "crack_face_traction", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.modelValue != nullptr) FemModel::SetStringValue(KelTest::ModelsOf(f.core).model->modelValues, c.modelValue, "yes");
        if (c.temperatureResults) {
            KelTest::ModelsOf(f.core).results = std::make_unique<KTools::FemResults>();
            KelTest::ModelsOf(f.core).results->AddResultType(KTools::FemResults::kTemperature, 0);
            KelTest::ModelsOf(f.core).results->AddScalar(1, 0, KTools::FemResults::kTemperature, 20.0, {1, -1});
        }
        if (c.stateBit) {
            KelTest::AnalysisOf(f.core).sifCompParams = std::make_unique<SifCompParams>();
            KelTest::SetModelState(f.core, f.core.ModelState() | KELCore::kStateSifParams);
        }
        f.Save();
        // Parameters exist after the save even where nothing called for a term; they are then off.
        ASSERT_TRUE(f.core.StoredSifParams());
        EXPECT_EQ(f.core.StoredSifParams()->do_press_terms, c.pressure);
        EXPECT_EQ(f.core.StoredSifParams()->do_therm_terms, c.thermal);
        EXPECT_EQ(f.core.StoredSifParams()->do_crack_face_contact, c.contact);
        // Derived parameters do not set the bit. Only those that had it before keep it, so a later
        // save can derive afresh from a changed model.
        EXPECT_EQ(f.core.ModelState() & KELCore::kStateSifParams, c.stateBit ? KELCore::kStateSifParams : 0);
    }
}

TEST(SaveFdbModel, RecordsTheFileNamesTheCodeAndTheFlagNames)
{
    Fixture f;
    std::ostringstream* out = f.Record();
    f.core.SaveFdbModel(f.Path("m.fdb"), f.Path("m.inp"), "m.dtp", "", KCore::kModelAbaqus,
                        {KELCore::kFlagQuadratic, KELCore::kFlagNoCfaceContact});
    f.core.SaveFdbModel(f.Path("m.fdb"), f.Path("m.inp"), "", "/g/glob.inp", KCore::kModelAbaqus, {});
    // An empty results name is recorded as '', while an empty global name and an empty flag list
    // are left out altogether.
    EXPECT_EQ(out->str(),
              "\nSaveFdbModel(\n    file_name='m.fdb',\n    mesh_file_name='m.inp',\n    rslt_file_name='m.dtp',\n"
              "    analysis_code=ABAQUS,\n    flags=[QUADRATIC,NO_CFACE_CONTACT])\n"
              "\nSaveFdbModel(\n    file_name='m.fdb',\n    mesh_file_name='m.inp',\n    rslt_file_name='',\n"
              "    global_file_name='/g/glob.inp',\n    analysis_code=ABAQUS)\n");
}

TEST(SaveMeshModel, WritesTheCrackedModelAloneOrMergedIntoItsGlobalModel)
{
    struct Case {
        const char* name;
        bool submodel;
        List<KELCore::AnalysisFlags> flags;
        const char* text;
    };
    const Case cases[] = {
        {"no global model", false, {}, "kind 1 nodes 1\n"},
        {"submodel", true, {KELCore::kFlagQtrPoint}, "kind 1 nodes 1 100 101\n"},
        {"submodel with code 18", true, {KELCore::kNoMerge}, "kind 1 nodes 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        KelTest::AnalysisOf(f.core).analysisMeta = std::make_unique<AnalysisMeta>();
        if (c.submodel) {
            KelTest::WriteFile(f.dir + "/glob.inp", "global\n");
            KelTest::AnalysisOf(f.core).analysisMeta->globalFile = f.Path("glob.inp");
        }
        f.core.SaveMeshModel(f.Path("out.inp"), KCore::kModelAbaqus, c.flags);
        EXPECT_EQ(f.Text("out.inp"), c.text);
        EXPECT_EQ(f.core.CurrentModel()->nodes.Count(), 1);  // the core's models do not change
        EXPECT_FALSE(f.core.SubmodelNodeMap());                // nor its id maps
        // The order of the test matters: the case without a submodel has an empty flag list, so
        // its first element must not be read.
        if (c.submodel && c.flags[0] != KELCore::kNoMerge) {
            EXPECT_EQ(RunWrapper::g_readMode, 4);
            EXPECT_EQ(RunWrapper::g_readChecks, 0);
            // 0 and not -1: the core passes a list of extra files that is empty, not a null
            // pointer.
            EXPECT_EQ(RunWrapper::g_readExtras, 0);
        }
    }
}

TEST(SaveMeshModel, RefusesWhatItCannotWriteAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        int type;
        const char* global;  // relative to the folder, "" none
        const char* file;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"OXBOLT submodel: no merged model", KCore::kModelOxbolt, "glob.inp", "out.inp", 141, "out.inp"},
        {"code without wrapper", KCore::kModelNastran, "", "out.inp", 141, "out.inp"},
        {"global model missing", KCore::kModelAbaqus, "absent.inp", "out.inp", 101, "absent.inp"},
        {"unwritable path", KCore::kModelAbaqus, "", "none/out.inp", 101, "none/out.inp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        KelTest::WriteFile(f.dir + "/glob.inp", "global\n");
        KelTest::WriteFile(f.dir + "/out.inp", "old mesh\n");
        KelTest::AnalysisOf(f.core).analysisMeta = std::make_unique<AnalysisMeta>();
        if (c.global[0] != '\0') KelTest::AnalysisOf(f.core).analysisMeta->globalFile = f.Path(c.global);
        String detail;
        EXPECT_EQ(CodeOf([&] { f.core.SaveMeshModel(f.Path(c.file), c.type, {}); }, &detail), c.code);
        EXPECT_EQ(std::string(detail.CStr()), f.dir + "/" + c.detail);
        EXPECT_EQ(f.Text("out.inp"), "old mesh\n");
        // glob.inp and out.inp, both written above; a third file would be a leftover temporary.
        EXPECT_EQ(f.FileCount(), 2);
    }
}

TEST(SaveMeshModel, RecordsTheFlagNamesInListOrder)
{
    Fixture f;
    std::ostringstream* out = f.Record();
    f.core.SaveMeshModel(f.Path("out.inp"), KCore::kModelAbaqus, {KELCore::kFlagQtrPoint, KELCore::kFlagCfaceTract});
    f.core.SaveMeshModel(f.Path("out.inp"), KCore::kModelAnsys, {});
    EXPECT_EQ(out->str(), "\nSaveMeshModel(\n    file_name='out.inp',\n    model_type=ABAQUS,\n"
                          "    flags=[QTR_POINT,CFACE_TRACT])\n"
                          "\nSaveMeshModel(\n    file_name='out.inp',\n    model_type=ANSYS)\n");
}

TEST(SaveGrowthParams, WritesParametersThatReadBackAndRefusesWithoutAny)
{
    Fixture f;
    std::ostringstream* out = f.Record();
    {
        KelTest::LogCapture log;
        String detail;
        // With no parameters in the core the save logs one warning, throws 208 and creates no
        // file.
        EXPECT_EQ(CodeOf([&] { f.core.SaveGrowthParams(f.Path("gp.txt")); }, &detail), 208);
        EXPECT_EQ(log.WarningCount(), 1);
        EXPECT_FALSE(fs::exists(f.dir + "/gp.txt"));
    }
    KelTest::GrowthOf(f.core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(f.core).growthParams->growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    KelTest::GrowthOf(f.core).growthParams->gamma_II = 0.75;
    f.core.SaveGrowthParams(f.Path("gp.txt"));
    // Two entries: unlike a refused analysis run, the refused save above was recorded as well.
    EXPECT_EQ(out->str(), "\nSaveGrowthParams(\n    file_name='gp.txt')\n\nSaveGrowthParams(\n    file_name='gp.txt')\n");

    // A second core with no parameters of its own, so the values checked can only have come from
    // the file.
    KELCore other;
    other.ReadGrowthParams(f.Path("gp.txt"));
    ASSERT_TRUE(other.StoredGrowthParams());
    EXPECT_EQ(other.StoredGrowthParams()->growth_type, GrowthParams::GrowthType::QUASI_STATIC);
    EXPECT_EQ(other.StoredGrowthParams()->gamma_II, 0.75);

    String detail;
    EXPECT_EQ(CodeOf([&] { f.core.SaveGrowthParams(f.Path("none/gp.txt")); }, &detail), 101);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/none/gp.txt");
}

// The cracked test block with a constant crack-face pressure on load step 1: applied, step 1
// holds the face load and its three force tables.
TEST(RunAnalysis, CrackFaceTractionsGoOntoTheLoadStepsWhenTheOptionsAskAndAlwaysBeforeASave)
{
    struct Case {
        const char* name;
        bool run;          // RunAnalysis, else SaveFdbModel
        bool tractions;    // the options' flag
        int conditions;    // on load step 1 afterwards
    };
    // The count of 4 is the face load plus its three force tables. A run applies the tractions
    // only when its options ask for them; a save has no such options and applies them regardless.
    const Case cases[] = {
        {"run with tractions", true, true, 4},
        {"run without", true, false, 0},
        {"save", false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Replaces the fixture's one-node model, which has no crack faces to load.
        KelTest::ModelsOf(f.core).model = std::make_unique<FemModel>();
        KelTest::BuildCrackedBlock(*KelTest::ModelsOf(f.core).model);
        KelTest::ModelsOf(f.core).model->BuildCrackFaceTable();
        KelTest::ModelsOf(f.core).model->AddLoadStep();
        KelTest::AnalysisOf(f.core).crackTractions = std::make_unique<CrackTractionList>();
        auto pressure = std::make_unique<ConstantCrackTraction>();
        // Names the load step that is to receive the pressure, the same one whose conditions are
        // counted at the end.
        pressure->load_case = 1;
        pressure->pressure = 5.0;
        KelTest::AnalysisOf(f.core).crackTractions->tractions.Append(std::move(pressure));
        if (c.run) {
            AnalysisOptions options;
            options.crack_face_tractions = c.tractions;
            f.core.RunAnalysis(KCore::kModelAbaqus, "job.inp", &options);
            EXPECT_EQ(g_run.tractionsFlag, c.tractions);
        } else {
            f.Save();
        }
        // Stops the test here if step 1 is missing, since the next line reads through the pointer
        // for that step.
        ASSERT_GE(f.core.CurrentModel()->loadSteps.Count(), 2);
        EXPECT_EQ(f.core.CurrentModel()->GetLoadStep(1)->conditionIds.Count(), c.conditions);
    }
}

}  // namespace
