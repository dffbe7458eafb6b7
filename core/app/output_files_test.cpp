// The files the core writes, through a stand-in wrapper that writes and reads one brick deck and
// takes a results file's text as its results: every writer refuses the uncracked model's file
// however it is spelt or when the case was opened without naming it, every writer but the case's
// own save refuses the open case's database and results, a save refuses before it writes a byte
// the files other cases' databases own, one file named twice and a file the uncracked deck
// includes, a save cut by a full disk says so, and a save of a database with its mesh and
// results killed at any moment leaves a folder that opens on the old case or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// One 8-node brick whose top corner 8 stands at height `z8`.
std::string Brick(double z8)
{
    std::ostringstream deck;
    deck << "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, "
         << z8 << "\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000.0, 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";
    return deck.str();
}

// The text of the results file the stand-in read last.
std::string g_resultsRead;

// Writes the brick with corner 8 where the model has it; reads decks with the ABAQUS reader and
// takes a results file's text as its results.
class BrickWrapper : public KelTest::NullCodeWrapper {
public:
    explicit BrickWrapper(int type) : NullCodeWrapper(type) {}
    void WriteModel(const String&, std::ostream& out, FemModel* model, int, KELCore*, int) override
    {
        const FemModel::Node* corner = model != nullptr ? model->FindNode(8) : nullptr;
        out << Brick(corner != nullptr ? corner->position.z : 1.0);
    }
    FemModelPtr ReadModelWithExtras(const String& file, std::istream&, const List<KTools::FileName>*, int mode,
                                    int checks) override
    {
        auto model = std::make_unique<FemModel>();
        if (!ReadAbaqusModel(*model, file, mode, checks, false)) return nullptr;
        return model;
    }
    FemModelPtr ReadModelMeshOnly(const String& file, std::istream& in) override
    {
        return ReadModelWithExtras(file, in, nullptr, 0, 0);
    }
    FemResultsPtr ReadResponse(const String& file, FemModel*, int* flags, KELCore*, bool) override
    {
        std::ifstream in(file.CStr(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        g_resultsRead = text.str();
        *flags |= KELCore::kStateDisplacements;
        return std::make_unique<KTools::FemResults>();
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeBrickWrapper(int type)
{
    if (type != KCore::kModelAbaqus) return nullptr;
    return std::make_unique<BrickWrapper>(type);
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int CodeOf(const std::function<void()>& f, std::string* detail = nullptr)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        if (detail != nullptr) *detail = e.Message().CStr();
        return e.Code();
    }
    return 0;
}

struct Fixture {
    KelTest::InTempDir here{"kel_output_files"};
    Fixture() { KCore::CodeWrapper::SetFactory(&MakeBrickWrapper); }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        KTools::AtomicFile::SetRenameHookForTest(nullptr);
    }
};

// A core holding the brick with corner 8 at `z8` (and, for the result writers, one crack step
// of one front with K and J for load step 1).
std::unique_ptr<KELCore> BrickCore(double z8)
{
    auto core = std::make_unique<KELCore>();
    Write("brick.in", Brick(z8));
    KelTest::ModelsOf(*core).model = std::make_unique<FemModel>();
    EXPECT_TRUE(ReadAbaqusModel(*KelTest::ModelsOf(*core).model, "brick.in", 0, 0, false));
    fs::remove("brick.in");
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(*core).crackGrowth->EnsureFront(0, 0);
    for (int i = 0; i < 3; ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kCoord;
        p.NPos = i / 2.0;
        p.Ks.Append(KTools::Vec3D(100.0 + i, 0.0, 0.0));
        p.Js.Append(0.05);
        KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points.Append(p);
    }
    LoadStepMap map;
    map.AddSubStep(1, 1);
    KelTest::GrowthOf(*core).crackGrowth->SetLoadStepMap(0, map);
    KelTest::GrowthOf(*core).growthParams = std::make_unique<GrowthParams>();
    return core;
}

ResultFileOptions StepZero()
{
    ResultFileOptions options;
    options.crack_step = 0;
    options.load_step = 1;
    options.flags = KELCore::kSifKI;
    return options;
}

struct Writer {
    const char* name;
    std::function<void(KELCore&, const String&)> write;
};

// Every command that writes a file, given the name to write.
std::vector<Writer> EveryWriter()
{
    static const SifCompParams sif;
    return {
        {"SaveFdbModel file_name",
         [](KELCore& c, const String& n) { c.SaveFdbModel(n, "cracked.inp", "", "", KCore::kModelAbaqus, {}); }},
        {"SaveFdbModel mesh_file_name",
         [](KELCore& c, const String& n) { c.SaveFdbModel("cracked.fdb", n, "", "", KCore::kModelAbaqus, {}); }},
        {"SaveMeshModel", [](KELCore& c, const String& n) { c.SaveMeshModel(n, KCore::kModelAbaqus, {}); }},
        {"WriteMeshModel", [](KELCore& c, const String& n) { c.WriteMeshModel(KCore::kModelAbaqus, n); }},
        {"SaveGrowthParams", [](KELCore& c, const String& n) { c.SaveGrowthParams(n); }},
        {"WriteFdbFile", [](KELCore& c, const String& n) { c.WriteFdbFile(n, AnalysisMeta()); }},
        {"WriteSif", [](KELCore& c, const String& n) { c.WriteSif(n, StepZero(), sif); }},
        {"WriteCOD", [](KELCore& c, const String& n) { c.WriteCOD(n, StepZero()); }},
        {"WriteJInt", [](KELCore& c, const String& n) { c.WriteJInt(n, StepZero()); }},
        {"WriteInternal", [](KELCore& c, const String& n) { c.WriteInternal("material matrices", n); }},
        {"WriteResolvedSif", [](KELCore& c, const String& n) { c.WriteResolvedSif(n, StepZero(), sif); }},
        {"WriteResolvedMaxDir", [](KELCore& c, const String& n) { c.WriteResolvedMaxDir(n, StepZero(), sif); }},
        {"WriteGrowthParams", [](KELCore& c, const String& n) { c.WriteGrowthParams(n, 0, 0, {}); }},
        {"WriteStdTempData", [](KELCore& c, const String& n) { c.WriteStdTempData(n); }},
        {"WriteLifeCodeFiles K file", [](KELCore& c, const String& n) { c.WriteLifeCodeFiles(n, "flaw.txt"); }},
        {"WriteLifeCodeFiles flaw file", [](KELCore& c, const String& n) { c.WriteLifeCodeFiles("k.txt", n); }},
    };
}

// Every command that writes a file, given the name to write: the user's uncracked model under
// any spelling is refused before anything is written, naming the file and the model; the
// command writes a name of its own. A model that was moved away is still refused by its path, so
// that the database cannot come to name the cracked mesh as its uncracked model.
TEST(OutputFiles, EveryWriterRefusesTheUncrackedModelsFileUnderEverySpelling)
{
    Fixture f;
    const std::string model = Brick(1.0);
    fs::create_directories("sub");
    Write("model.inp", model);
    fs::create_symlink("model.inp", "link.inp");
    const char* spellings[] = {"model.inp", "./sub/../model.inp", "link.inp"};
    for (const Writer& w : EveryWriter()) {
        SCOPED_TRACE(w.name);
        for (const char* spelling : spellings) {
            SCOPED_TRACE(spelling);
            std::unique_ptr<KELCore> core = BrickCore(2.0);
            KelTest::SetOrigModelName(*core, "model.inp");
            std::string detail;
            EXPECT_EQ(CodeOf([&] { w.write(*core, spelling); }, &detail), KCore::BadFilename::kCode);
            EXPECT_NE(detail.find(std::string(spelling) + " is the uncracked model's file (model.inp)"),
                      std::string::npos)
                << detail;
            EXPECT_EQ(ReadWhole("model.inp"), model);
            EXPECT_TRUE(fs::is_symlink("link.inp"));
            // Nothing of the pair is written when one of its files is refused.
            EXPECT_FALSE(fs::exists("cracked.fdb"));
            EXPECT_FALSE(fs::exists("cracked.inp"));
            EXPECT_FALSE(fs::exists("k.txt"));
            EXPECT_FALSE(fs::exists("flaw.txt"));
        }
        // A name of its own is written; the model stays.
        std::unique_ptr<KELCore> core = BrickCore(2.0);
        KelTest::SetOrigModelName(*core, "model.inp");
        std::string detail;
        EXPECT_EQ(CodeOf([&] { w.write(*core, "sub/out.txt"); }, &detail), 0) << detail;
        EXPECT_TRUE(fs::exists("sub/out.txt"));
        EXPECT_EQ(ReadWhole("model.inp"), model);
        fs::remove("sub/out.txt");
        fs::remove("k.txt");
        fs::remove("flaw.txt");
        fs::remove("cracked.fdb");
        fs::remove("cracked.inp");

        // The model moved away: its path is still the one the database names.
        core = BrickCore(2.0);
        KelTest::SetOrigModelName(*core, "moved.inp");
        EXPECT_EQ(CodeOf([&] { w.write(*core, "./sub/../moved.inp"); }, &detail), KCore::BadFilename::kCode);
        EXPECT_FALSE(fs::exists("moved.inp"));
        EXPECT_EQ(CodeOf([&] { w.write(*core, "sub/moved.inp"); }, &detail), 0) << detail;
        fs::remove("sub/moved.inp");
        for (const char* companion : {"cracked.fdb", "cracked.inp", "k.txt", "flaw.txt"}) fs::remove(companion);
    }
}

// ----- A save killed part way -----

constexpr const char* kFdb = "job.fdb";
constexpr const char* kMesh = "job.inp";

// The height of corner 8 in the model a fresh core opens from the folder; 0 when it does not open
// (the detail in `detail`).
double OpenedCorner(std::string* detail = nullptr)
{
    KELCore core;
    const int code = CodeOf([&] { core.OpenFdbModel(kFdb, "", {}, kMesh, "", ""); }, detail);
    if (code != 0 || !core.CurrentModel()) return 0.0;
    const FemModel::Node* corner = core.CurrentModel()->FindNode(8);
    return corner != nullptr ? corner->position.z : 0.0;
}

constexpr const char* kResults = "job.dtp";

void Save(KELCore& core) { core.SaveFdbModel(kFdb, kMesh, "", "", KCore::kModelAbaqus, {}); }

// The core's results as a read of `file` holding `text` leaves them (the file written).
void ReadResults(KELCore& core, const std::string& file, const std::string& text)
{
    Write(file, text);
    if (!KelTest::AnalysisOf(core).analysisMeta) KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(core).analysisMeta->rsltFile = file.c_str();
    KelTest::ModelsOf(core).results = std::make_unique<KTools::FemResults>();
    const std::optional<KTools::FileFingerprint> print = KTools::FingerprintOfFile(file);
    ASSERT_TRUE(print);
    KelTest::ModelsOf(core).resultsSource = KCore::ModelResultsState::ResultsSource{file.c_str(), *print};
}

void SaveWithResults(KELCore& core) { core.SaveFdbModel(kFdb, kMesh, kResults, "", KCore::kModelAbaqus, {}); }

// The case a fresh core opens from the folder with its results: the height of corner 8 and the
// results' text; 0 and "" when it does not open (the detail in `detail`).
std::pair<double, std::string> OpenedCase(std::string* detail = nullptr)
{
    KELCore core;
    g_resultsRead.clear();
    const int code = CodeOf([&] { core.OpenFdbModel(kFdb, "", {}, kMesh, kResults, ""); }, detail);
    if (code != 0 || !core.CurrentModel()) return {0.0, ""};
    const FemModel::Node* corner = core.CurrentModel()->FindNode(8);
    return {corner != nullptr ? corner->position.z : 0.0, g_resultsRead};
}

// The rename (counted from 1 in the process) before which the child kills itself; 0: none.
int g_killAtRename = 0;
int g_renames = 0;
void KillAtRename(const std::string&)
{
    if (++g_renames == g_killAtRename) ::raise(SIGKILL);
}

// Runs `core`'s save in a child process. The child tells the parent through a pipe just before it
// starts; the parent kills it `delay` later (none when negative). True when the child was killed
// before it ended.
bool SaveInChild(KELCore& core, std::chrono::microseconds delay, int killAtRename = 0,
                 void (*save)(KELCore&) = &Save)
{
    int ready[2];
    if (::pipe(ready) != 0) ADD_FAILURE() << "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        g_killAtRename = killAtRename;
        g_renames = 0;
        if (killAtRename > 0) KTools::AtomicFile::SetRenameHookForTest(&KillAtRename);
        const char go = 'g';
        if (::write(ready[1], &go, 1) != 1) ::_exit(3);
        try {
            save(core);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    EXPECT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    if (delay.count() >= 0) {
        // fixed wait: the moment of the kill is what each case varies; the checks hold at any moment
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return WIFSIGNALED(status);
}

// A save killed before either rename, between the two, or after both: every time the folder
// opens, on the old pair until the database is in place and on the new one after; an open that
// meets the mesh of the unfinished save puts the old mesh back, saying so in the log.
TEST(OutputFiles, ASaveKilledBeforeBetweenOrAfterItsRenamesLeavesAPairThatOpens)
{
    struct Case {
        const char* name;
        int killAtRename;   // 0: the save ends
        double opened;      // the corner height of the pair that opens
        bool putBack;       // the open puts the old mesh back
    };
    const Case cases[] = {
        {"before the mesh's rename", 1, 1.0, false},
        {"between the mesh's and the database's rename", 2, 1.0, true},
        {"not killed", 0, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::unique_ptr<KELCore> old = BrickCore(1.0);
        Save(*old);
        old.reset();  // its session ends: the saved case is free for the next program
        const std::string oldMesh = ReadWhole(kMesh);
        std::unique_ptr<KELCore> next = BrickCore(2.0);
        EXPECT_EQ(SaveInChild(*next, std::chrono::microseconds(-1), c.killAtRename), c.killAtRename > 0);
        KelTest::LogCapture log;
        std::string detail;
        EXPECT_EQ(OpenedCorner(&detail), c.opened) << detail;
        EXPECT_EQ(log.Count("a save was cut off before its database was written"), c.putBack ? 1 : 0);
        if (c.putBack) {
            EXPECT_EQ(ReadWhole(kMesh), oldMesh);
        }
        // What the open put back is the folder's own pair again: the next open says nothing.
        KelTest::LogCapture again;
        EXPECT_EQ(OpenedCorner(), c.opened);
        EXPECT_EQ(again.WarningCount(), 0);
        // A save cut off before its first rename may leave its copy of the old mesh behind.
        if (c.killAtRename != 1) {
            EXPECT_FALSE(fs::exists(std::string(kMesh) + KELCore::kLastSavedMeshTag));
        }
    }
}

// Two saves cut off in a row, the second before the folder was opened: the second keeps the mesh
// of the last complete save, not the first one's unfinished mesh, and the folder opens on it. A
// copy an earlier save left behind (killed after both renames) changes nothing.
TEST(OutputFiles, ASecondCutSaveKeepsTheLastCompletePairAndAStaleCopyIsPassedOver)
{
    Fixture f;
    std::unique_ptr<KELCore> first = BrickCore(1.0);
    Save(*first);
    first.reset();  // its session ends: the saved case is free for the next program
    std::unique_ptr<KELCore> second = BrickCore(2.0);
    EXPECT_TRUE(SaveInChild(*second, std::chrono::microseconds(-1), 2));
    std::unique_ptr<KELCore> third = BrickCore(3.0);
    EXPECT_TRUE(SaveInChild(*third, std::chrono::microseconds(-1), 2));
    EXPECT_EQ(OpenedCorner(), 1.0);

    Save(*third);
    third.reset();  // its session ends: the saved case is free for the next program
    Write(std::string(kMesh) + KELCore::kLastSavedMeshTag, Brick(1.0));
    KelTest::LogCapture log;
    EXPECT_EQ(OpenedCorner(), 3.0);
    EXPECT_EQ(log.WarningCount(), 0);
}

// A case opened from its database without naming the uncracked model: every writer still refuses
// the model the database names, and every writer but the case's own save refuses the case's
// database and results file, naming them; the files stay byte for byte.
TEST(OutputFiles, AnOpenCasesModelDatabaseAndResultsAreRefusedToEveryWriterButItsOwnSave)
{
    Fixture f;
    const std::string model = Brick(1.0);
    Write("model.inp", model);
    {
        std::unique_ptr<KELCore> saving = BrickCore(2.0);
        KelTest::SetOrigModelName(*saving, "model.inp");
        ReadResults(*saving, "run.dtp", "results\n");
        saving->SaveFdbModel("job.fdb", "job.inp", "job.dtp", "", KCore::kModelAbaqus, {});
    }
    struct Target {
        const char* file;
        const char* refusal;  // in the error's detail
        const char* ownSave;  // the writer that may write it, or ""
    };
    const Target targets[] = {
        {"model.inp", "model.inp is the uncracked model's file (model.inp)", ""},
        {"job.fdb", "job.fdb is the open case's database (job.fdb)", "SaveFdbModel file_name"},
        {"job.dtp", "job.dtp is the open case's results file (job.dtp)", ""},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.file);
        for (const Writer& w : EveryWriter()) {
            SCOPED_TRACE(w.name);
            const bool own = std::string(w.name) == t.ownSave || (std::string(w.name) == "WriteFdbFile" &&
                                                                   std::string(t.file) == "job.fdb");
            KELCore core;
            std::string detail;
            ASSERT_EQ(CodeOf([&] { core.OpenFdbModel("job.fdb", "", {}, "job.inp", "job.dtp", ""); }, &detail), 0)
                << detail;
            KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
            const char* const caseFiles[] = {"job.fdb", "job.inp", "job.dtp"};
            std::vector<std::string> saved;
            for (const char* file : caseFiles) saved.push_back(ReadWhole(file));
            const std::string before = ReadWhole(t.file);
            const int code = CodeOf([&] { w.write(core, t.file); }, &detail);
            for (const char* companion : {"cracked.fdb", "cracked.inp", "k.txt", "flaw.txt"}) fs::remove(companion);
            if (own) {
                EXPECT_EQ(code, 0) << detail;
                for (int i = 0; i < 3; ++i) Write(caseFiles[i], saved[i]);  // the case as it was, for the next writer
                continue;
            }
            EXPECT_EQ(code, KCore::BadFilename::kCode);
            EXPECT_NE(detail.find(t.refusal), std::string::npos) << detail;
            EXPECT_EQ(ReadWhole(t.file), before);
        }
    }
    EXPECT_EQ(ReadWhole("model.inp"), model);
}

// A save with results killed before each of its renames (the results, the mesh, the database) or
// not at all: the folder opens on the old case whole, its mesh and results put back from their
// kept copies as far as the save had replaced them, or on the new case whole; never the old
// database with the new results or mesh.
TEST(OutputFiles, ASaveWithResultsKilledBeforeAnyRenameLeavesACaseThatOpensWhole)
{
    struct Case {
        const char* name;
        int killAtRename;  // 0: the save ends
        double corner;     // of the case that opens
        const char* results;
        int putBack;       // files the open puts back
    };
    const Case cases[] = {
        {"before the results' rename", 1, 1.0, "results A\n", 0},
        {"between the results' and the mesh's rename", 2, 1.0, "results A\n", 1},
        {"between the mesh's and the database's rename", 3, 1.0, "results A\n", 2},
        {"not killed", 0, 2.0, "results B\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::unique_ptr<KELCore> old = BrickCore(1.0);
        ReadResults(*old, "run_a.dtp", "results A\n");
        SaveWithResults(*old);
        old.reset();  // its session ends: the saved case is free for the next program
        std::unique_ptr<KELCore> next = BrickCore(2.0);
        ReadResults(*next, "run_b.dtp", "results B\n");
        EXPECT_EQ(SaveInChild(*next, std::chrono::microseconds(-1), c.killAtRename, &SaveWithResults),
                  c.killAtRename > 0);
        KelTest::LogCapture log;
        std::string detail;
        const std::pair<double, std::string> opened = OpenedCase(&detail);
        EXPECT_EQ(opened.first, c.corner) << detail;
        EXPECT_EQ(opened.second, c.results);
        EXPECT_EQ(log.Count("a save was cut off before its database was written"), c.putBack) << log.Text();
        // Put back, the folder is the case's own again: the next open says nothing.
        KelTest::LogCapture again;
        EXPECT_EQ(OpenedCase(), opened);
        EXPECT_EQ(again.WarningCount(), 0);
        EXPECT_EQ(ReadWhole("run_b.dtp"), "results B\n") << "the file read from stays";
    }
}

// A kill -9 at a random moment of a save with results, 100 times: every folder opens, on the old
// case or the new one, each with its own results. The moments spread over a little more than a
// whole save, timed in the same way first.
TEST(OutputFiles, ASaveKilledAtRandomMomentsAlwaysLeavesACaseThatOpensWhole)
{
    Fixture f;
    // The old case is saved by a session that ends with its save, so that the case is free for
    // the next program.
    const auto saveOld = [] {
        std::unique_ptr<KELCore> old = BrickCore(1.0);
        ReadResults(*old, "run_a.dtp", "results A\n");
        SaveWithResults(*old);
    };
    std::unique_ptr<KELCore> next = BrickCore(2.0);
    ReadResults(*next, "run_b.dtp", "results B\n");
    auto longest = std::chrono::microseconds(0);
    for (int i = 0; i < 3; ++i) {
        saveOld();
        const auto start = std::chrono::steady_clock::now();
        SaveInChild(*next, std::chrono::microseconds(-1), 0, &SaveWithResults);
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start));
    }
    std::mt19937 random(198);
    std::uniform_int_distribution<long> moment(0, longest.count() * 5 / 4);
    int killed = 0, onOld = 0, onNew = 0;
    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        saveOld();
        killed += SaveInChild(*next, std::chrono::microseconds(moment(random)), 0, &SaveWithResults) ? 1 : 0;
        std::string detail;
        const std::pair<double, std::string> opened = OpenedCase(&detail);
        const bool oldCase = opened == std::make_pair(1.0, std::string("results A\n"));
        const bool newCase = opened == std::make_pair(2.0, std::string("results B\n"));
        EXPECT_TRUE(oldCase || newCase) << opened.first << " " << opened.second << detail;
        onOld += oldCase ? 1 : 0;
        onNew += newCase ? 1 : 0;
    }
    EXPECT_EQ(onOld + onNew, 100);
    std::cout << "killed during the save: " << killed << ", opened on the old case: " << onOld
              << ", on the new case: " << onNew << '\n';
}

// ----- Saves refused before they write -----

// Every file of the working directory and its folders, each with its bytes and the time it was
// last written; the run locks, which the save takes and gives back, left out.
using FolderFiles = std::map<std::string, std::pair<std::string, fs::file_time_type>>;
FolderFiles Folder()
{
    FolderFiles files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().lexically_normal().string();
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ".kel-lock") == 0) continue;
        files[name] = {ReadWhole(entry.path()), fs::last_write_time(entry.path())};
    }
    return files;
}

// The names of the files that were written, added or removed since `before`.
std::vector<std::string> ChangedSince(const FolderFiles& before)
{
    const FolderFiles now = Folder();
    std::vector<std::string> changed;
    for (const auto& [name, file] : now) {
        const auto old = before.find(name);
        if (old == before.end()) changed.push_back(name + " (new)");
        else if (old->second.first != file.first) changed.push_back(name + " (bytes)");
        else if (old->second.second != file.second) changed.push_back(name + " (written)");
    }
    for (const auto& [name, file] : before)
        if (now.count(name) == 0) changed.push_back(name + " (gone)");
    return changed;
}

// A case a session saves and ends: the brick with corner 8 at `z8`, its results read from
// `source` holding `results`.
void SaveCase(double z8, const char* source, const std::string& results, const char* fdb, const char* mesh,
              const char* rslt)
{
    std::unique_ptr<KELCore> core = BrickCore(z8);
    ReadResults(*core, source, results);
    core->SaveFdbModel(fdb, mesh, rslt, "", KCore::kModelAbaqus, {});
}

// What a fresh core opens of the database `fdb` with `mesh` and `rslt`: the height of corner 8
// and the results' text, or the error's detail.
std::string OpenedAs(const char* fdb, const char* mesh, const char* rslt)
{
    KELCore core;
    g_resultsRead.clear();
    std::string detail;
    if (CodeOf([&] { core.OpenFdbModel(fdb, "", {}, mesh, rslt, ""); }, &detail) != 0) return "refused: " + detail;
    const FemModel::Node* corner = core.CurrentModel() ? core.CurrentModel()->FindNode(8) : nullptr;
    std::ostringstream text;
    text << (corner != nullptr ? corner->position.z : 0.0) << " " << g_resultsRead;
    return text.str();
}

// A growth's step databases (one with the ".inp.fdb" name), a run's kept aside of a case whose
// database is gone, and the uncracked deck with the file it includes, saved as a database: a
// save of another case refuses, before it writes a byte, a file one of them owns, a file named
// twice among its own, and the included file when the database was opened without its
// uncracked model; every case of the folder opens afterwards as it did before.
TEST(OutputFiles, ASaveRefusesAnotherCasesFilesAndOneFileTwiceBeforeWritingAnything)
{
    struct Case {
        const char* name;
        bool openedWithoutModel;  // the saving core opened uncracked.fdb without its uncracked model
        const char* fdb;
        const char* mesh;
        const char* rslt;
        const char* refusal;  // in the error's detail
    };
    const Case cases[] = {
        {"a step's mesh, the step number one off", false, "g.fdb", "g_STEP_001.inp", "g_STEP_001.dtp",
         "g_STEP_001.inp is the mesh file of the database g_STEP_001.fdb"},
        {"a step's results", false, "g.fdb", "g.inp", "g_STEP_002.dtp",
         "g_STEP_002.dtp is the results file of the database g_STEP_002.fdb"},
        {"a step's mesh under another spelling", false, "g.fdb", "./sub/../g_STEP_003.inp", "",
         "./sub/../g_STEP_003.inp is the mesh file of the database g_STEP_003.inp.fdb"},
        {"a step's database as the mesh", false, "g.fdb", "g_STEP_002.fdb", "",
         "g_STEP_002.fdb is the database of another case (g_STEP_002.fdb)"},
        {"a kept aside's mesh", false, "g.fdb", "h.inp", "", "h.inp is the mesh file of the database h.fdb.kel-prev"},
        {"a step's mesh from a save in another folder", false, "sub/g.fdb", "sub/../g_STEP_002.inp", "",
         "sub/../g_STEP_002.inp is the mesh file of the database g_STEP_002.fdb"},
        {"the mesh of a case in a folder", false, "g.fdb", "sub/s.inp", "", "sub/s.inp is the mesh file of the database sub/s.fdb"},
        {"the mesh of a moved case, by its bare name", false, "g.fdb", "moved/m.inp", "",
         "moved/m.inp is the mesh file of the database moved/m.fdb"},
        {"mesh and results in one file", false, "g.fdb", "g.dtp", "./g.dtp",
         "./g.dtp is both the mesh_file_name and the rslt_file_name of the save (g.dtp)"},
        {"the database in the mesh's file", false, "g.fdb", "g.fdb", "",
         "g.fdb is both the file_name and the mesh_file_name of the save (g.fdb)"},
        {"the database in the results' file through a link", false, "g.fdb", "g.inp", "link.dtp",
         "link.dtp is both the file_name and the rslt_file_name of the save (g.fdb)"},
        {"the uncracked deck's include, opened without it", true, "g.fdb", "part.inp", "",
         "part.inp is a file the uncracked model's deck includes ("},
        {"the uncracked deck's include as the results", true, "g.fdb", "g.inp", "./part.inp",
         "./part.inp is a file the uncracked model's deck includes ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        fs::create_directories("sub");
        SaveCase(1.0, "run1.dtp", "results 1\n", "g_STEP_001.fdb", "g_STEP_001.inp", "g_STEP_001.dtp");
        SaveCase(2.0, "run2.dtp", "results 2\n", "g_STEP_002.fdb", "g_STEP_002.inp", "g_STEP_002.dtp");
        SaveCase(3.0, "run3.dtp", "results 3\n", "g_STEP_003.inp.fdb", "g_STEP_003.inp", "g_STEP_003.dtp");
        SaveCase(4.0, "run4.dtp", "results 4\n", "h.fdb", "h.inp", "h.dtp");
        fs::rename("h.fdb", std::string("h.fdb") + KELCore::kLastGoodRunTag);
        SaveCase(6.0, "run6.dtp", "results 6\n", "sub/s.fdb", "sub/s.inp", "sub/s.dtp");
        // A case saved here and moved with its files into a folder of its own: its database names
        // "m.inp", which an open finds beside it.
        SaveCase(7.0, "run7.dtp", "results 7\n", "m.fdb", "m.inp", "");
        fs::create_directories("moved");
        fs::rename("m.fdb", "moved/m.fdb");
        fs::rename("m.inp", "moved/m.inp");
        // An older file where the save puts its database, and a link to it.
        Write("g.fdb", "an older text\n");
        fs::create_symlink("g.fdb", "link.dtp");
        // The uncracked deck holds its mesh in the file it includes; its database is saved with
        // it open, and opened again without it.
        Write("part.inp", Brick(1.0).substr(0, Brick(1.0).find("*MATERIAL")));
        Write("uncracked.inp", "*HEADING\nbrick\n*INCLUDE, INPUT=part.inp\n" +
                                   Brick(1.0).substr(Brick(1.0).find("*MATERIAL")));
        {
            KELCore deck;
            deck.OpenMeshModel(KCore::kModelAbaqus, "uncracked.inp", "", {}, {}, "", false, nullptr, nullptr, true,
                               false, false);
            ASSERT_TRUE(deck.OrigModel());
            deck.SaveFdbModel("uncracked.fdb", "uncracked_cracked.inp", "", "", KCore::kModelAbaqus, {});
        }
        std::unique_ptr<KELCore> saving;
        if (c.openedWithoutModel) {
            saving = std::make_unique<KELCore>();
            std::string detail;
            ASSERT_EQ(CodeOf([&] { saving->OpenFdbModel("uncracked.fdb", "", {}, "uncracked_cracked.inp", "", ""); },
                             &detail),
                      0)
                << detail;
            ASSERT_FALSE(saving->OrigModel());
            ReadResults(*saving, "run5.dtp", "results 5\n");
        } else {
            saving = BrickCore(5.0);
            ReadResults(*saving, "run5.dtp", "results 5\n");
        }
        const auto before = Folder();
        std::string detail;
        EXPECT_EQ(CodeOf([&] { saving->SaveFdbModel(c.fdb, c.mesh, c.rslt, "", KCore::kModelAbaqus, {}); }, &detail),
                  KCore::BadFilename::kCode);
        EXPECT_NE(detail.find(c.refusal), std::string::npos) << detail;
        // Not a byte written, not a file touched, none left behind.
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
        EXPECT_EQ(OpenedAs("g_STEP_001.fdb", "g_STEP_001.inp", "g_STEP_001.dtp"), "1 results 1\n");
        EXPECT_EQ(OpenedAs("g_STEP_002.fdb", "g_STEP_002.inp", "g_STEP_002.dtp"), "2 results 2\n");
        EXPECT_EQ(OpenedAs("g_STEP_003.inp.fdb", "g_STEP_003.inp", "g_STEP_003.dtp"), "3 results 3\n");
        KELCore uncracked;
        uncracked.OpenMeshModel(KCore::kModelAbaqus, "uncracked.inp", "", {}, {}, "", false, nullptr, nullptr, true,
                                false, false);
        ASSERT_TRUE(uncracked.OrigModel());
        EXPECT_EQ(uncracked.OrigModel()->elems.Count(), 1);
        // The same save under names of its own is written, and opens.
        EXPECT_EQ(CodeOf([&] { saving->SaveFdbModel("sub/g.fdb", "sub/g.inp", "sub/g.dtp", "", KCore::kModelAbaqus, {}); },
                         &detail),
                  0)
            << detail;
        // Two sessions hold no case at once: the saving one gives it up before another opens it.
        saving.reset();
        EXPECT_EQ(OpenedAs("sub/g.fdb", "sub/g.inp", "sub/g.dtp").substr(1), " results 5\n");
    }
}

// A database saved again with its own files, after a run kept an aside of it, replaces them;
// a case saved with the results file of another database, which it names without writing it,
// is saved; a growth's last step saved under the growth's name with that step's own files, whose
// bytes the save writes again, is saved, and the step's databases open as before.
TEST(OutputFiles, ASaveOfADatabaseWithItsOwnFilesOrSharingTheResultsItWasReadFromIsWritten)
{
    Fixture f;
    SaveCase(1.0, "run1.dtp", "results 1\n", "job.fdb", "job.inp", "job.dtp");
    std::unique_ptr<KELCore> next = BrickCore(3.0);
    std::string detail;
    EXPECT_EQ(CodeOf([&] { next->SaveMeshModel("job.inp", KCore::kModelAbaqus, {}); }, &detail),
              KCore::BadFilename::kCode);
    EXPECT_NE(detail.find("job.inp is the mesh file of the database job.fdb"), std::string::npos) << detail;
    fs::copy_file("job.fdb", std::string("job.fdb") + KELCore::kLastGoodRunTag);
    {
        KELCore core;
        ASSERT_EQ(CodeOf([&] { core.OpenFdbModel("job.fdb", "", {}, "job.inp", "job.dtp", ""); }, &detail), 0) << detail;
        ASSERT_EQ(CodeOf([&] { core.SaveFdbModel("job.fdb", "job.inp", "job.dtp", "", KCore::kModelAbaqus, {}); },
                         &detail),
                  0)
            << detail;
        // Another database that names the same results, read from them.
        ASSERT_EQ(CodeOf([&] { core.SaveFdbModel("other.fdb", "other.inp", "job.dtp", "", KCore::kModelAbaqus, {}); },
                         &detail),
                  0)
            << detail;
    }
    EXPECT_EQ(OpenedAs("job.fdb", "job.inp", "job.dtp"), "1 results 1\n");
    EXPECT_EQ(OpenedAs("other.fdb", "other.inp", "job.dtp"), "1 results 1\n");
    // A database replaced since is read again: its new names are guarded, its old ones free.
    SaveCase(2.0, "run2.dtp", "results 2\n", "job.fdb", "job2.inp", "job2.dtp");
    EXPECT_EQ(CodeOf([&] { next->SaveMeshModel("job2.inp", KCore::kModelAbaqus, {}); }, &detail),
              KCore::BadFilename::kCode);
    EXPECT_NE(detail.find("job2.inp is the mesh file of the database job.fdb"), std::string::npos) << detail;
    EXPECT_EQ(CodeOf([&] { next->SaveMeshModel("job.inp", KCore::kModelAbaqus, {}); }, &detail), 0) << detail;
    EXPECT_EQ(ReadWhole("job.inp"), Brick(3.0));

    // The last step of a growth, in its database and a second one naming the same files.
    SaveCase(4.0, "run4.dtp", "results 4\n", "g_STEP_002.fdb", "g_STEP_002.inp", "g_STEP_002.dtp");
    fs::copy_file("g_STEP_002.fdb", "g_STEP_002.inp.fdb");
    std::unique_ptr<KELCore> last = BrickCore(4.0);
    ReadResults(*last, "again.dtp", "results 4\n");
    EXPECT_EQ(CodeOf([&] { last->SaveFdbModel("g.fdb", "g_STEP_002.inp", "g_STEP_002.dtp", "", KCore::kModelAbaqus, {}); },
                     &detail),
              0)
        << detail;
    // Two sessions hold no case at once: the saving one gives it up while others open the case.
    last.reset();
    EXPECT_EQ(OpenedAs("g.fdb", "g_STEP_002.inp", "g_STEP_002.dtp"), "4 results 4\n");
    EXPECT_EQ(OpenedAs("g_STEP_002.fdb", "g_STEP_002.inp", "g_STEP_002.dtp"), "4 results 4\n");
    EXPECT_EQ(OpenedAs("g_STEP_002.inp.fdb", "g_STEP_002.inp", "g_STEP_002.dtp"), "4 results 4\n");
    // Another text for the step's results is refused, the step's files as they were.
    last = BrickCore(4.0);
    ReadResults(*last, "other.dtp", "results 5\n");
    EXPECT_EQ(CodeOf([&] { last->SaveFdbModel("g.fdb", "g_STEP_002.inp", "g_STEP_002.dtp", "", KCore::kModelAbaqus, {}); },
                     &detail),
              KCore::BadFilename::kCode);
    EXPECT_NE(detail.find("g_STEP_002.dtp is the results file of the database g_STEP_002.fdb"), std::string::npos)
        << detail;
    last.reset();
    EXPECT_EQ(OpenedAs("g_STEP_002.fdb", "g_STEP_002.inp", "g_STEP_002.dtp"), "4 results 4\n");
    EXPECT_EQ(OpenedAs("g.fdb", "g_STEP_002.inp", "g_STEP_002.dtp"), "4 results 4\n");
}

// A save whose copy of the results is cut by a full disk, at its first write or part way: the
// save says so, naming the results file and the system's reason, not another program; the old
// case opens whole and no temporary is left.
TEST(OutputFiles, ASaveWithResultsCutByAFullDiskNamesTheDisksReason)
{
    struct Case {
        const char* name;
        long failingWrite;
    };
    const Case cases[] = {{"at the copy's first write", 1}, {"part way through the copy", 3}};
    // Results larger than several pieces of the failing disk.
    std::string results;
    for (int i = 0; i < 40; ++i) results += "results B line " + std::to_string(i) + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        SaveCase(1.0, "run_a.dtp", "results A\n", kFdb, kMesh, kResults);
        std::unique_ptr<KELCore> next = BrickCore(2.0);
        ReadResults(*next, "run_b.dtp", results);
        const auto before = Folder();
        KTools::AtomicFile::SetWriteFaultForTest(c.failingWrite, 64);
        int code = 0;
        std::string detail, reason;
        try {
            SaveWithResults(*next);
        } catch (const KCore::ExceptionBase& e) {
            code = e.Code();
            detail = e.Message().CStr();
            reason = e.reason.CStr();
        }
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        EXPECT_EQ(code, KCore::BadFilename::kCode);
        EXPECT_EQ(detail, kResults);
        EXPECT_EQ(reason, std::strerror(ENOSPC));
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
        EXPECT_EQ(OpenedCase(), std::make_pair(1.0, std::string("results A\n")));
    }
}

}  // namespace
