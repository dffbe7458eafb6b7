// The ABAQUS wrapper against the ABAQUS stand-in (ccx behind it): a cantilever solved end to end
// against beam theory, the extraction script and its tensor order, the data-file checks and the
// error paths of a run, the delete list, the option record, the crack-tip names and labels, and
// the global-local tie and contact pair.
#include "core/wrappers/abaqus_wrapper.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/state/recorder.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/run_lock.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::AbaqusWrapper;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Touch(const fs::path& p, const std::string& text = "x\n") { std::ofstream(p, std::ios::binary) << text; }

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~EnvVar() { unsetenv(name_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
};

// The exception code and text of a call that must throw a core exception.
template <typename Call>
std::pair<int, std::string> Raised(Call call)
{
    try {
        call();
    } catch (const KCore::ExceptionBase& e) {
        return {e.Code(), e.message.CStr()};
    }
    return {0, "nothing raised"};
}

// The reason a call's core error carries: the code's own words behind the message.
template <class Call>
std::string RaisedReason(Call call)
{
    try {
        call();
    } catch (const KCore::ExceptionBase& e) {
        return e.reason.CStr();
    }
    return "nothing raised";
}

// A prismatic bar of C3D20 bricks along x: nx x ny x nz cells over L x b x h, the root face
// x = 0 fixed, a load P in y on the tip face x = L as consistent nodal forces (per quadratic face
// of share q: -q/12 at each corner, q/3 at each mid-side node). `invert` turns the first element
// inside out.
struct Cantilever {
    int nx, ny, nz;
    double L, b, h, P;
    std::map<std::array<int, 3>, int> ids;  // doubled grid index -> node id
    std::vector<int> tip;

    std::string Deck(bool invert = false)
    {
        std::ostringstream d;
        d.precision(17);
        d << "*HEADING\ncantilever\n*NODE\n";
        int next = 0;
        for (int k = 0; k <= 2 * nz; ++k)
            for (int j = 0; j <= 2 * ny; ++j)
                for (int i = 0; i <= 2 * nx; ++i) {
                    if ((i % 2) + (j % 2) + (k % 2) > 1) continue;
                    ids[{i, j, k}] = ++next;
                    d << next << ", " << i * L / (2 * nx) << ", " << j * b / (2 * ny) << ", " << k * h / (2 * nz)
                      << "\n";
                    if (i == 2 * nx) tip.push_back(next);
                }
        d << "*ELEMENT, TYPE=C3D20, ELSET=EALL\n";
        int e = 0;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const int I = 2 * i, J = 2 * j, K = 2 * k;
                    auto n = [&](int a, int c, int z) { return ids.at({I + a, J + c, K + z}); };
                    std::vector<int> c = {n(0, 0, 0), n(2, 0, 0), n(2, 2, 0), n(0, 2, 0), n(0, 0, 2), n(2, 0, 2),
                                          n(2, 2, 2), n(0, 2, 2), n(1, 0, 0), n(2, 1, 0), n(1, 2, 0), n(0, 1, 0),
                                          n(1, 0, 2), n(2, 1, 2), n(1, 2, 2), n(0, 1, 2), n(0, 0, 1), n(2, 0, 1),
                                          n(2, 2, 1), n(0, 2, 1)};
                    if (invert && e == 0) {
                        // bottom and top faces swapped: a negative volume
                        std::vector<int> f = c;
                        for (int m = 0; m < 4; ++m) {
                            std::swap(f[m], f[m + 4]);
                            std::swap(f[m + 8], f[m + 12]);
                        }
                        c = f;
                    }
                    d << ++e;
                    for (int m = 0; m < 15; ++m) d << ", " << c[m];
                    d << ",\n";
                    for (int m = 15; m < 20; ++m) d << c[m] << (m < 19 ? ", " : "\n");
                }
        d << "*NSET, NSET=ROOT\n";
        for (const auto& [key, id] : ids)
            if (key[0] == 0) d << id << ",\n";
        d << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
          << "*BOUNDARY\nROOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\n";
        std::map<int, double> force;
        const double q = P / (ny * nz);
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j) {
                const int J = 2 * j, K = 2 * k, I = 2 * nx;
                for (auto [a, c] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) force[ids.at({I, J + a, K + c})] -= q / 12;
                for (auto [a, c] : {std::pair{1, 0}, {2, 1}, {1, 2}, {0, 1}}) force[ids.at({I, J + a, K + c})] += q / 3;
            }
        for (const auto& [id, f] : force) d << id << ", 2, " << f << "\n";
        d << "*END STEP\n";
        return d.str();
    }
};

class AbaqusWrapperRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               ("kel abaqus " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "c b");
        fs::current_path(dir_);
        options_ = KelTest::AbaqusStandinOptions();
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // Reads the deck into the wrapper's model through the ABAQUS reader.
    void Load(const std::string& deck)
    {
        Touch(dir_ / "source.inp", deck);
        model_ = FemModel();
        ASSERT_TRUE(ReadAbaqusModel(model_, (dir_ / "source.inp").c_str(), 0, 0, false));
    }

    KCore::CodeWrapper::FemResultsPtr Run(const char* job = "c b/beam.inp")
    {
        return wrapper_.RunAnalysis(job, String(), &options_, false, -1, "", "", &model_, &flags_, &core_, 0);
    }

    fs::path previous_;
    fs::path dir_;
    FemModel model_;
    AbaqusOutOptions options_;
    AbaqusWrapper wrapper_;
    KCore::KELCore core_;
    int flags_ = 0x1;
};

// Timoshenko's tip deflection of the cantilever: bending plus shear (kappa = 5/6).
double Timoshenko(const Cantilever& c)
{
    const double E = 210000.0, nu = 0.3;
    const double I = c.b * c.h * c.h * c.h / 12.0, A = c.b * c.h, G = E / (2.0 * (1.0 + nu));
    return c.P * c.L * c.L * c.L / (3.0 * E * I) + c.P * c.L / (5.0 / 6.0 * G * A);
}

TEST_F(AbaqusWrapperRun, CantileverTipDeflectionAgreesWithBeamTheory)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    Cantilever beam{20, 2, 2, 10.0, 1.0, 1.0, 100.0, {}, {}};
    Load(beam.Deck());
    EXPECT_NEAR(Timoshenko(beam), 1.91962, 5e-6);
    options_.del_file_list = "cid, odb";
    Touch(dir_ / "c b/beam.dtp", "old results\n");
    Touch(dir_ / "c b/beam.odb", "database\n");
    Touch(dir_ / "c b/beam.cid", "scratch\n");

    auto results = Run();
    ASSERT_NE(results, nullptr) << ReadAll(dir_ / "c b/beam.dat");
    EXPECT_EQ(fs::current_path(), dir_);
    EXPECT_EQ(ReadAll(dir_ / "c b/beam.dtp.old"), "old results\n");
    // The earlier run's output database was set aside before the code started, and went with the
    // earlier run once this one was kept: the stand-in writes none of its own.
    EXPECT_FALSE(fs::exists(dir_ / "c b/beam.odb"));
    EXPECT_FALSE(fs::exists(dir_ / "c b/beam.odb.kel-prev"));
    EXPECT_FALSE(fs::exists(dir_ / "c b/beam.cid"));
    EXPECT_TRUE(fs::exists(dir_ / "c b/beam.fdb"));
    EXPECT_TRUE(fs::exists(dir_ / "c b/beam_writeDtpFile.py"));
    EXPECT_EQ(flags_ & 0x1, 0);
    EXPECT_NE(flags_ & 0x10, 0);
    ASSERT_TRUE(core_.StaticMeta());
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), "c b/beam.dtp");
    // The job ran from the argument vector in the deck's folder.
    const std::string calls = ReadAll(dir_ / "c b/standin_calls.txt");
    EXPECT_NE(calls.find("job=beam"), std::string::npos) << calls;
    EXPECT_NE(calls.find("beam_writeDtpFile.py"), std::string::npos) << calls;
    // The command file holds the extraction last, its program quoted.
    EXPECT_EQ(ReadAll(dir_ / "c b/beam.txt"), "\"" + KelTest::StandinPath("abaqus") + "\" python beam_writeDtpFile.py\n");

    const int last = results->LastLoadStep();
    ASSERT_GE(last, 1);
    const ResultsId step{last, -1};
    double sum = 0.0;
    for (int id : beam.tip) {
        ASSERT_TRUE(results->HasResult(id, FemResults::kNodalGroup, FemResults::kDisplacement, step)) << id;
        sum += results->GetVector(id, FemResults::kNodalGroup, FemResults::kDisplacement, step).y;
    }
    const double mean = sum / double(beam.tip.size());
    const double exact = Timoshenko(beam);
    // Discretisation and the clamped root make the model a little stiffer than the beam.
    EXPECT_LT(mean, exact);
    EXPECT_GT(mean, exact * (1.0 - 0.015)) << "mean tip deflection " << mean;
}

TEST_F(AbaqusWrapperRun, ErrorPathsOfTheJobAndTheExtraction)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    Cantilever beam{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    {
        // An element turned inside out: ccx stops, the data file names the error, nothing is deleted.
        SCOPED_TRACE("inverted element");
        Load(beam.Deck(true));
        Touch(dir_ / "c b/beam.cid");
        options_.del_file_list = "cid";
        const auto [code, text] = Raised([&] { Run(); });
        EXPECT_EQ(code, 202);
        EXPECT_EQ(text, "ABAQUS error; see .dat file");
        EXPECT_NE(ReadAll(dir_ / "c b/beam.dat").find("***ERROR"), std::string::npos);
        // ccx's own words reach the user with the error.
        const std::string reason = RaisedReason([&] { Run(); });
        EXPECT_NE(reason.find("nonpositive jacobian"), std::string::npos) << reason;
        EXPECT_TRUE(fs::exists(dir_ / "c b/beam.cid"));
        EXPECT_EQ(fs::current_path(), dir_);
    }
    Cantilever sound{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    Load(sound.Deck());
    {
        // A program that ends with a failure and writes no data file.
        SCOPED_TRACE("no data file");
        options_.executable = KelTest::FindOnPath("false").c_str();
        options_.command = String();
        KelTest::LogCapture log;
        fs::remove(dir_ / "c b/beam.dat");
        const auto [code, text] = Raised([&] { Run(); });
        EXPECT_EQ(code, 202);
        EXPECT_EQ(text, "");
        EXPECT_EQ(log.Count("ABAQUS .dat file not created; check cmd/terminal for errors"), 1);
        EXPECT_EQ(log.Count("To check ABAQUS license, run: abaqus licensing ru"), 1);
        // The error itself says why: the run's failure reaches a playback's log with it.
        fs::remove(dir_ / "c b/beam.dat");
        EXPECT_EQ(RaisedReason([&] { Run(); }),
                  "no data file beam.dat was written; " + KelTest::FindOnPath("false") + " ended with status 1");
    }
    {
        // What stands under the data file's name is no file the code wrote: a folder, a link to one.
        SCOPED_TRACE("data file not a regular file");
        options_.executable = KelTest::FindOnPath("false").c_str();
        options_.command = String();
        const fs::path dat = dir_ / "c b/beam.dat";
        struct Case {
            const char* what;
            std::function<void()> make;
            std::string says;
        };
        const std::vector<Case> cases{
            {"folder", [&] { fs::create_directory(dat); }, " is not a regular file but a folder; "},
            {"link to a folder",
             [&] {
                 fs::create_directories(dir_ / "elsewhere");
                 fs::create_directory_symlink(dir_ / "elsewhere", dat);
             },
             " is not a regular file but a folder; "},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            fs::remove_all(dat);
            c.make();
            KelTest::LogCapture log;
            const std::string reason = RaisedReason([&] { Run(); });
            EXPECT_EQ(reason, "the data file " + fs::absolute(dat).string() + c.says + KelTest::FindOnPath("false") +
                                  " ended with status 1");
            EXPECT_EQ(log.Count("ABAQUS .dat file not created; check cmd/terminal for errors"), 0);
            fs::remove_all(dat);
        }
    }
    {
        // A program that does not exist: 101 with its path, the working directory kept.
        SCOPED_TRACE("missing program");
        const std::string missing = (dir_ / "no such dir/abaqus").string();
        options_.executable = missing.c_str();
        options_.command = String();
        const auto [code, text] = Raised([&] { Run(); });
        EXPECT_EQ(code, 101);
        EXPECT_EQ(text, missing);
        EXPECT_EQ(fs::current_path(), dir_);
    }
    // No command and no program (a record without command=, a settings section whose
    // "executable" is empty): 102 naming both, before a deck is written or a program started.
    KTools::Settings& settings = KTools::Settings::Instance();
    const String standin = settings.ReadString("kel_abaqus", "executable", "");
    for (const char* executable : {"", "   ", "\"\""}) {
        SCOPED_TRACE(std::string("no program: [") + executable + "]");
        fs::remove(dir_ / "c b/beam.inp");
        options_.executable = executable;
        settings.WriteString("kel_abaqus", "executable", executable);
        options_.command = String();
        const auto [code, text] = Raised([&] { Run(); });
        EXPECT_EQ(code, 102);
        EXPECT_EQ(text, "no command given and no \"executable\" in settings section kel_abaqus");
        EXPECT_FALSE(fs::exists(dir_ / "c b/beam.inp"));
        EXPECT_EQ(fs::current_path(), dir_);
    }
    settings.WriteString("kel_abaqus", "executable", standin);
    {
        // A run that only writes its files starts nothing: it needs no program.
        SCOPED_TRACE("file only without a program");
        options_.executable = String();
        options_.command = String();
        options_.file_only = true;
        EXPECT_EQ(Run(), nullptr);
        EXPECT_TRUE(fs::exists(dir_ / "c b/beam.inp"));
        options_.file_only = false;
    }
}

// How the results script ends decides the run (each row one solve of two bricks): a script that
// fails, here the Python 2 form that the stand-in's Python 3 cannot run, fails it with 202 and
// the script's own error text, although it had made the results file (left empty); a script
// that ends well without a results file fails it with 101 naming the file. Either way the files
// of the last good run come back.
TEST_F(AbaqusWrapperRun, TheResultsScriptsEndDecidesTheRun)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    Cantilever beam{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    Load(beam.Deck());
    struct Case {
        const char* what;
        const char* version;
        const char* link;  // the stand-in started through a link of this name, or as it is
        bool noResults;    // the stand-in's extraction writes nothing
        int code;
        std::string message;  // the whole message, or its beginning when `within` is not empty
        std::vector<std::string> within;
    };
    const Case cases[] = {
        {"Python 2 form by the version",
         "0",
         nullptr,
         false,
         202,
         "Error running ABAQUS: the results script beam_writeDtpFile.py ended with exit status 1:\n"
         "Traceback (most recent call last):\n",
         {"\nTypeError: unsupported operand type(s) for >>: 'builtin_function_or_method' and '_io.TextIOWrapper'",
          "\n(beam_writeDtpFile.py was written in its Python 2 form: [kel_abaqus] version is 0, the default; an ABAQUS "
          "whose Python is Python 3 needs version=1)"}},
        {"Python 2 form by the release in the executable's name",
         "1",
         "abq2023",
         false,
         202,
         "Error running ABAQUS: the results script beam_writeDtpFile.py ended with exit status 1:\n"
         "Traceback (most recent call last):\n",
         {"\nTypeError: unsupported operand type(s) for >>",
          "\n(beam_writeDtpFile.py was written in its Python 2 form: the executable names an ABAQUS release before 2024)"}},
        {"no results file",
         "1",
         nullptr,
         true,
         101,
         "Cannot open file (c b/beam.dtp): the results script beam_writeDtpFile.py wrote no results file",
         {}},
    };
    KTools::Settings& settings = KTools::Settings::Instance();
    const std::string goodResults = "NUM STEP 1\nLOADSTEP 1\nDISPLACEMENT\n1 0 0 0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last good case: a deck, its results and the database saved with them.
        Touch(dir_ / "c b/beam.dtp", goodResults);
        Touch(dir_ / "c b/beam.inp", "last good deck\n");
        std::string goodDatabase;
        {
            KCore::KELCore saving;
            KTools::FingerprintBuilder held;
            held.Add(goodResults.data(), goodResults.size());
            KelTest::ModelsOf(saving).resultsSource = KCore::ModelResultsState::ResultsSource{"c b/beam.dtp", held.Result()};
            AnalysisMeta meta;
            meta.meshFile = "c b/beam.inp";
            meta.rsltFile = "c b/beam.dtp";
            saving.WriteFdbFile("c b/beam.fdb", meta);
            goodDatabase = ReadAll(dir_ / "c b/beam.fdb");
        }
        settings.WriteString("kel_abaqus", "version", c.version);
        options_.executable = KelTest::StandinPath("abaqus").c_str();
        if (c.link != nullptr) {
            fs::remove(dir_ / c.link);
            fs::create_symlink(KelTest::StandinPath("abaqus"), dir_ / c.link);
            options_.executable = (dir_ / c.link).c_str();
        }
        options_.command = String();
        std::unique_ptr<EnvVar> none;
        if (c.noResults) none = std::make_unique<EnvVar>("KEL_STANDIN_NO_RESULTS", "1");
        int code = 0;
        std::string message = "nothing raised";
        try {
            Run();
        } catch (const KCore::ExceptionBase& e) {
            code = e.Code();
            message = ExceptionMessageOf(e).CStr();
        }
        EXPECT_EQ(code, c.code);
        if (c.within.empty()) {
            EXPECT_EQ(message, c.message);
        } else {
            EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
            for (const std::string& text : c.within) EXPECT_NE(message.find(text), std::string::npos) << message;
        }
        EXPECT_EQ(ReadAll(dir_ / "c b/beam.dtp"), goodResults);
        EXPECT_FALSE(fs::exists(dir_ / "c b/beam.dtp.old"));
        EXPECT_EQ(ReadAll(dir_ / "c b/beam.fdb"), goodDatabase);
        EXPECT_EQ(ReadAll(dir_ / "c b/beam.inp"), "last good deck\n");
    }
    settings.WriteString("kel_abaqus", "version", "1");
}

// A job whose code fails without a word of its own, with no earlier good case (no database: the
// data file and solver results standing are a hand run's): the run judges only what the code
// wrote, so each row fails naming the cause. A data file the failed code wrote in place of the
// earlier one stays for the user to read; an earlier file in whose place it wrote nothing is back
// under its name; nothing stays aside. No solve.
TEST_F(AbaqusWrapperRun, ACodeThatWritesNothingOfItsOwnFailsWhateverStandsFromAnEarlierRun)
{
    Cantilever beam{1, 1, 1, 1.0, 1.0, 1.0, 1.0, {}, {}};
    Load(beam.Deck());
    const std::string standin = KelTest::StandinPath("abaqus");
    const std::string earlierDat = "earlier run\n ANALYSIS COMPLETE\n";
    const std::string earlierFrd = "earlier results\n";
    struct Row {
        const char* what;
        const char* variable;  // the stand-in's switch, set to 1
        bool interactive;      // the command asks for an interactive job
        std::string reason;
        bool writesDat;        // the failed code writes a data file of its own
    };
    const Row rows[] = {
        {"exit 1 at once", "KEL_STANDIN_EXIT", true,
         "no data file beam.dat was written; " + standin + " ended with status 1", false},
        {"queued, 0 at once", nullptr, false,
         "no data file beam.dat was written; " + standin +
             " ended with status 0 before its job ran: a job started without -interactive is queued, and its "
             "command returns at once",
         false},
        {"data file cut before its end", "KEL_STANDIN_INCOMPLETE", true,
         "the data file beam.dat has no ANALYSIS COMPLETE line; " + standin + " ended with status 0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* file : {"c b/beam.fdb", "c b/beam.fdb.kel-unfinished"}) fs::remove(dir_ / file);
        Touch(dir_ / "c b/beam.dat", earlierDat);
        Touch(dir_ / "c b/beam.frd", earlierFrd);
        options_.command =
            ("\"" + standin + "\" job=beam " + (row.interactive ? "-interactive " : "") + "-analysis").c_str();
        std::unique_ptr<EnvVar> variable;
        if (row.variable != nullptr) variable = std::make_unique<EnvVar>(row.variable, "1");
        int code = 0;
        std::string reason = "nothing raised";
        try {
            Run();
        } catch (const KCore::ExceptionBase& e) {
            code = e.Code();
            reason = e.reason.CStr();
        }
        EXPECT_EQ(code, 202);
        EXPECT_EQ(reason, row.reason);
        const std::string dat = ReadAll(dir_ / "c b/beam.dat");
        if (row.writesDat)
            EXPECT_NE(dat.find("S T E P"), std::string::npos) << dat;
        else
            EXPECT_EQ(dat, earlierDat);
        EXPECT_EQ(ReadAll(dir_ / "c b/beam.frd"), earlierFrd);
        EXPECT_FALSE(fs::exists(dir_ / "c b/beam.dtp"));
        for (const auto& entry : fs::directory_iterator(dir_ / "c b"))
            EXPECT_EQ(entry.path().filename().string().find(".kel-prev"), std::string::npos) << entry.path();
    }
}

// ABAQUS killed by a signal: the run fails with 202 and the program's name, before the data
// file is looked at; the core's message table gives the text.
TEST_F(AbaqusWrapperRun, KilledCodeRaises202WithTheProgram)
{
    Cantilever beam{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    Load(beam.Deck());
    const std::string standin = KelTest::StandinPath("abaqus");
    for (const char* signal : {"9", "6"}) {
        SCOPED_TRACE(signal);
        EnvVar kill("KEL_STANDIN_SIGNAL", signal);
        KelTest::LogCapture log;
        const auto [code, text] = Raised([&] { Run(); });
        EXPECT_EQ(code, 202);
        EXPECT_EQ(text, standin);
        EXPECT_STREQ(KCore::ExceptionMessage(code, text.c_str()).CStr(), "Error running ABAQUS");
        EXPECT_EQ(log.Count("Program " + standin + " was killed by signal " + signal), 1) << log.Text();
        EXPECT_EQ(log.Count("ABAQUS .dat file not created; check cmd/terminal for errors"), 0);
        EXPECT_FALSE(fs::exists(dir_ / "c b/beam.dat"));
        EXPECT_EQ(fs::current_path(), dir_);
    }
}

// The job's folder as names and texts, the stand-in's record of its calls (which the tests read,
// and a real code does not make) left out.
std::map<std::string, std::string> FolderFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "standin_calls.txt") continue;
        files[name] = entry.is_directory() ? std::string("<folder>") : ReadAll(entry.path());
    }
    return files;
}

fs::path gSolveFolder;  ///< where a solve under way shows its scratch folder
const char* const kPlotOfAnotherProgram = "beam.png";
const char* const kPlotText = "a plot another program wrote during the run\n";
// The user's Cancel, pressed once the stand-in's solve is under way (its scratch folder made);
// meanwhile another program has written a file of the job's name beside the deck.
bool CancelOnceSolving()
{
    std::error_code ec;
    for (fs::directory_iterator it(gSolveFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(".kel_ccx_", 0) == 0) {
            if (!fs::exists(gSolveFolder / kPlotOfAnotherProgram))
                Touch(gSolveFolder / kPlotOfAnotherProgram, kPlotText);
            return true;
        }
    return false;
}

// A run the user cancels while the code solves leaves no file it made for that run: neither the
// database, the deck, the command record and the results script the program wrote, nor the
// code's files and scratch folder. What was there before stays as it was: a file of the job's
// name, another file, and, after an earlier finished run, that run's whole case; so does a file
// of the job's name that another program wrote during the run. The log tells the cancel as the
// user's stop, not as a run that failed.
TEST_F(AbaqusWrapperRun, ACancelledRunLeavesNoFileItMade)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    Cantilever beam{4, 1, 1, 4.0, 1.0, 1.0, 100.0, {}, {}};
    Load(beam.Deck());
    const fs::path job = dir_ / "c b";
    gSolveFolder = job;
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "after a finished run" : "the job's first run");
        fs::remove_all(job);
        fs::create_directories(job);
        Touch(job / "notes.txt", "the user's notes\n");
        if (earlierRun) {
            const KTools::RunLockScope locks;  // the job's locks are the run's, as the core takes them
            ASSERT_NE(Run(), nullptr) << ReadAll(job / "beam.dat");
            ASSERT_TRUE(fs::exists(job / "beam.fdb"));
        } else {
            Touch(job / "beam.msg", "a file of the job's name from before\n");
        }
        const std::map<std::string, std::string> before = FolderFiles(job);
        bool cancelled = false;
        std::string logged;
        {
            KelTest::LogCapture log;
            EnvVar longSolve("KEL_STANDIN_SOLVE_SLEEP", "600");
            const KTools::CancelPollScope scope(&CancelOnceSolving);
            const KTools::RunLockScope locks;
            try {
                Run();
            } catch (const KCore::KELCore::CancelException&) {
                cancelled = true;
            }
            logged = log.Text();
        }
        EXPECT_TRUE(cancelled);
        // A cancel is the user's stop, told as one: on the job's first run, no word of a run that
        // failed to finish and of nothing put back.
        if (!earlierRun) {
            EXPECT_EQ(logged.find("nothing was put back"), std::string::npos) << logged;
            EXPECT_EQ(logged.find("did not finish"), std::string::npos) << logged;
            const std::size_t said = logged.find("The run was cancelled, and no earlier good case of the job exists");
            ASSERT_NE(said, std::string::npos) << logged;
            const std::size_t lineStart = logged.rfind('\n', said);
            EXPECT_EQ(logged.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 7, "INFO : "), 0) << logged;
        }
        const std::map<std::string, std::string> after = FolderFiles(job);
        std::vector<std::string> namesBefore, namesAfter;
        for (const auto& [name, text] : before) namesBefore.push_back(name);
        namesBefore.push_back(kPlotOfAnotherProgram);
        std::sort(namesBefore.begin(), namesBefore.end());
        for (const auto& [name, text] : after) namesAfter.push_back(name);
        EXPECT_EQ(namesAfter, namesBefore);
        EXPECT_EQ(ReadAll(job / kPlotOfAnotherProgram), kPlotText);
        // The files of the user and of the last good case are as they were. (The command record
        // says what the cancelled run started.)
        for (const auto& [name, text] : before) {
            if (name == "beam.txt" || after.count(name) == 0) continue;
            EXPECT_TRUE(after.at(name) == text) << name << " changed";
        }
        EXPECT_EQ(fs::current_path(), dir_);
    }
}

TEST_F(AbaqusWrapperRun, FileOnlyNamesMergingAndGrowthSteps)
{
    Cantilever beam{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    const std::string deck = beam.Deck();
    Load(deck);
    // The global model: a beam of its own that meets the cracked one along an edge only (a copy
    // of the beam itself would lie over it, every face held four times, and the merge refuses it).
    Cantilever rest{2, 1, 1, 2.0, 1.3, 1.3, 100.0, {}, {}};
    Touch(dir_ / "g.INP", rest.Deck());
    Touch(dir_ / "g.dat", deck);
    options_.file_only = true;
    struct Case {
        const char* what;
        const char* global;
        int connection;
        const char* deck;
        const char* job;
    } cases[] = {
        {"capital INP merges", "g.INP", 0, "c b/crack_full.inp", "job=crack_full"},
        {"other extension", "g.dat", 0, "c b/crack.inp", "job=crack "},
        {"no connection", "g.INP", 4, "c b/crack.inp", "job=crack "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options_.connection_type = c.connection;
        options_.command = String();
        options_.file_only = true;
        flags_ = 0x1;
        auto results = wrapper_.RunAnalysis("c b/crack.inp", c.global, &options_, false, 7, "", "", &model_,
                                            &flags_, &core_, 0);
        EXPECT_EQ(results, nullptr);
        EXPECT_EQ(flags_ & 0x1, 0);
        const std::string stem = std::string(c.deck).substr(0, std::strlen(c.deck) - 4);
        EXPECT_TRUE(fs::exists(dir_ / c.deck));
        const std::string command = ReadAll(dir_ / (stem + ".txt"));
        EXPECT_NE(command.find(c.job), std::string::npos) << command;
        EXPECT_NE(command.find("-datacheck"), std::string::npos) << command;
        EXPECT_FALSE(fs::exists(dir_ / (stem + ".dat")));
        fs::remove_all(dir_ / "c b");
        fs::create_directories(dir_ / "c b");
    }
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    // A growth step runs even when file-only was asked for, under its numbered name.
    options_.connection_type = 0;
    options_.command = String();
    auto results =
        wrapper_.RunAnalysis("c b/crack.inp", "", &options_, true, 7, "STEP_007", "STEP_006", &model_, &flags_, &core_, 0);
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(options_.file_only);
    EXPECT_TRUE(fs::exists(dir_ / "c b/crack_STEP_007.fdb"));
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), "c b/crack_STEP_007.dtp");
    EXPECT_EQ(std::string(core_.StaticMeta()->meshFile.CStr()), "c b/crack_STEP_007.inp");
    // An empty previous tag empties the command: nothing can start.
    options_.command = String();
    const auto [code, text] = Raised(
        [&] { wrapper_.RunAnalysis("c b/crack.inp", "", &options_, true, 8, "x", "", &model_, &flags_, &core_, 0); });
    EXPECT_EQ(code, 101);
}

// A job named as the uncracked model's file, in its folder, would write the cracked deck over the
// user's model: refused before any file is written, however the name is spelt; other names run.
TEST_F(AbaqusWrapperRun, AJobThatWouldWriteOverTheUncrackedModelIsRefused)
{
    Cantilever beam{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    const std::string deck = beam.Deck();
    Touch(dir_ / "c b/part.inp", deck);
    ASSERT_TRUE(ReadAbaqusModel(model_, (dir_ / "c b/part.inp").c_str(), 0, 0, false));
    KelTest::SetOrigModelName(core_, "c b/part.inp");
    fs::create_symlink(dir_ / "c b", dir_ / "link");
    options_.file_only = true;
    struct Case {
        const char* job;
        bool refused;
    } cases[] = {
        {"c b/part.inp", true},    // the model's own name
        {"./c b//part.inp", true}, // the same file spelt another way
        {"link/part.inp", true},   // through a link to its folder
        {"c b/part_cracked.inp", false},
        {"part.inp", false},       // the same name in another folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        options_.command = String();
        flags_ = 0x1;
        const auto [code, text] = Raised([&] {
            wrapper_.RunAnalysis(c.job, "", &options_, false, -1, "", "", &model_, &flags_, &core_, 0);
        });
        if (c.refused) {
            EXPECT_EQ(code, 101);
            EXPECT_NE(text.find("uncracked model's file"), std::string::npos) << text;
        } else {
            EXPECT_EQ(code, 0) << text;
        }
        EXPECT_EQ(ReadAll(dir_ / "c b/part.inp"), deck);
    }
}

// The contour integrals of the deck need mid-side-noded bricks at the front and no void: a void
// counts as a node set, a surface set or an element set of that name.
TEST_F(AbaqusWrapperRun, ContourIntegralNeedsMidSideBricksAndNoVoidOfAnySetKind)
{
    Cantilever beam{2, 1, 1, 2.0, 1.0, 1.0, 100.0, {}, {}};
    const std::string deck = beam.Deck();
    KelTest::FlawsOf(core_).flawGeometry = std::make_unique<FlawGeometry>();  // an inserted flaw with its template
    KelTest::FlawsOf(core_).templateParams = std::make_unique<TemplateParams>();
    options_.file_only = true;
    const char* const kElementType = "Element type settings incorrect for contour integral";
    const char* const kVoid = "Contour integral for notch or void not supported";
    const struct {
        const char* what;
        int elemType;
        bool quarterPoint;
        char voidSet;   // 'n' node set, 's' surface set, 'e' element set, 0 none
        const char* warning;
    } cases[] = {
        {"mid-side bricks, no void", 1, false, 0, nullptr},
        {"wedges", 0, false, 0, kElementType},
        {"quarter points", 1, true, 0, kElementType},
        {"void node set", 1, false, 'n', kVoid},
        {"void surface set", 1, false, 's', kVoid},
        {"void element set", 1, false, 'e', kVoid},
        {"wedges and a void: the first warning only", 0, false, 'n', kElementType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(deck);
        if (c.voidSet == 'n') model_.GetOrAddNodeSet("all_void_faces")->AddId(1);
        if (c.voidSet == 's') model_.NewSurfSet("all_void_faces");
        if (c.voidSet == 'e') model_.NewElemSet("all_void_faces")->AddId(1);
        options_.command = String();
        options_.contour_integral = true;
        options_.front_elem_type = c.elemType;
        options_.quarter_point = c.quarterPoint;
        KelTest::LogCapture log;
        wrapper_.RunAnalysis("c b/ci.inp", String(), &options_, false, -1, "", "", &model_, &flags_, &core_, 0);
        EXPECT_TRUE(fs::exists(dir_ / "c b/ci.inp"));
        if (!c.warning) {
            EXPECT_EQ(log.WarningsContaining("ontour integral"), 0) << log.Text();
            EXPECT_TRUE(options_.contour_integral);
            continue;
        }
        EXPECT_EQ(log.WarningsContaining(c.warning), 1) << log.Text();
        EXPECT_EQ(log.WarningsContaining("ontour integral"), 1) << log.Text();
        EXPECT_FALSE(options_.contour_integral);
        EXPECT_EQ(ReadAll(dir_ / "c b/ci.inp").find("*CONTOUR INTEGRAL"), std::string::npos);
    }
}

TEST_F(AbaqusWrapperRun, GrowthStepCommandTakesTheStepTagAndTheRestartJob)
{
    Cantilever beam{1, 1, 1, 1.0, 1.0, 1.0, 1.0, {}, {}};
    Load(beam.Deck());
    const std::string truth = KelTest::FindOnPath("true");
    options_.command = ("\"" + truth + "\" job=crack_STEP_006 old_job=junk_0 -interactive -analysis").c_str();
    options_.restart_text = "restart";
    options_.file_only = true;
    KelTest::LogCapture log;
    // The program writes no data file: the run ends in 202 after the command file was written.
    EXPECT_EQ(Raised([&] {
                  wrapper_.RunAnalysis("c b/crack.inp", "", &options_, true, 7, "STEP_007", "STEP_006", &model_,
                                       &flags_, &core_, 0);
              }).first,
              202);
    EXPECT_EQ(ReadAll(dir_ / "c b/crack_STEP_007.txt"),
              "\"" + truth + "\" job=crack_STEP_007 old_job=junk_1 -interactive -analysis\n");
    EXPECT_TRUE(fs::exists(dir_ / "c b/crack_STEP_007.inp"));
    // Resumed at step 2 with the command of the run from step 0: step 3's job all the same.
    options_.command = ("\"" + truth + "\" job=crack_STEP_000 -interactive").c_str();
    EXPECT_EQ(Raised([&] {
                  wrapper_.RunAnalysis("c b/crack.inp", "", &options_, true, 3, "_STEP_003", "_STEP_002", &model_,
                                       &flags_, &core_, 0);
              }).first,
              202);
    EXPECT_EQ(ReadAll(dir_ / "c b/crack_STEP_003.txt"), "\"" + truth + "\" job=crack_STEP_003 -interactive\n");
}

TEST_F(AbaqusWrapperRun, DataFileChecksAndWriteOnly)
{
    const String job = (dir_ / "c b/crack.inp").c_str();
    const std::string truth = KelTest::FindOnPath("true");
    const List<String> args{String(truth.c_str())};
    struct Case {
        const char* what;
        const char* dat;
        int code;
        const char* text;
        std::string reason;  // the code's own words the error carries, or what is missing
    } cases[] = {
        {"complete", "header\n  Analysis   complete\n", 0, "", ""},
        {"incomplete", "header\nANALYSIS\nCOMPLETE later\n", 202, "ABAQUS analysis incomplete; see .dat file",
         "the data file crack.dat has no ANALYSIS COMPLETE line; " + truth + " ended with status 0"},
        {"error first", "***ERROR: bad\r\nANALYSIS COMPLETE\r\n", 202, "ABAQUS error; see .dat file", "bad"},
        {"lower-case error", "x\n***error: bad\n", 202, "ABAQUS error; see .dat file", "bad"},
        {"error word inside a line", "a ***ERROR: b\nANALYSIS COMPLETE\n", 0, "", ""},
        {"five errors", "***ERROR: a 1\n***ERROR:  b\t\n***ERROR: c\n***ERROR: d\n***ERROR: e\n", 202,
         "ABAQUS error; see .dat file", "a 1; b; c; 2 more errors in the .dat file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Touch(dir_ / "c b/crack.dat", c.dat);
        const auto [code, text] = Raised([&] {
            EXPECT_TRUE(wrapper_.ExecuteArgs("true", args, job, false, false, "", true, false));
        });
        EXPECT_EQ(code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(RaisedReason([&] { wrapper_.ExecuteArgs("true", args, job, false, false, "", true, false); }),
                      c.reason);
        }
    }
    // Write only: the command file, nothing run, nothing deleted.
    Touch(dir_ / "c b/crack.cid");
    EXPECT_FALSE(wrapper_.ExecuteSolver("\"abaqus\" job=crack", "", job, true, true, "cid", true, false));
    EXPECT_EQ(ReadAll(dir_ / "c b/crack.txt"), "\"abaqus\" job=crack\n");
    EXPECT_TRUE(fs::exists(dir_ / "c b/crack.cid"));
}

TEST_F(AbaqusWrapperRun, MutatedDataFilesEndInAnErrorOrSuccess)
{
    const std::string dat = " stand-in\n\n S T E P 1\n***ERROR: in keyword *STEP\n\n ANALYSIS COMPLETE\n";
    const String job = (dir_ / "m.inp").c_str();
    const std::string truth = KelTest::FindOnPath("true");
    const List<String> args{String(truth.c_str())};
    for (const auto& m : KelTest::Mutations(dat, 80)) {
        SCOPED_TRACE(m.what);
        Touch(dir_ / "m.dat", m.text);
        std::istringstream in(m.text);
        const int scan = AbaqusWrapper::ScanDataFile(in);
        const auto [code, text] = Raised([&] { wrapper_.ExecuteArgs("true", args, job, false, false, "", true, false); });
        EXPECT_EQ(code, scan == 1 ? 0 : 202);
        if (scan == 1) {
            EXPECT_NE(m.text.find("COMPLETE"), std::string::npos);
        }
    }
    // Cut short anywhere before the completion line ends its second word: incomplete.
    const std::string done = " header\n ANALYSIS COMPLETE\n";
    for (size_t n = 0; n < done.find("COMPLETE") + 7; ++n) {
        std::istringstream in(done.substr(0, n));
        EXPECT_EQ(AbaqusWrapper::ScanDataFile(in), 0) << n;
    }
}

// The outcome of a data file by its line ends and its words: LF, CRLF and a lone CR each end a
// line, a last line without its end counts, only the first two words of a line decide, and a
// file read from disk gives what its text gives however its lines fall across the reads.
TEST_F(AbaqusWrapperRun, DataFileOutcomeByLineEndsAndWords)
{
    const std::string longLine(70000, 'x');
    struct Case {
        const char* what;
        std::string dat;
        int outcome;
    } cases[] = {
        {"lone CR ends", "header\r ANALYSIS COMPLETE\r", 1},
        {"CRLF ends", "header\r\n\r\n\tANALYSIS\tCOMPLETE\r\n", 1},
        {"no end on the last line", "header\nANALYSIS COMPLETE", 1},
        {"CR splits the pair", "ANALYSIS\rCOMPLETE\n", 0},
        {"third word free", "ANALYSIS COMPLETE AT 12:00\n", 1},
        {"longer second word", "ANALYSIS COMPLETED\n", 0},
        {"error after a lone CR", "ok\r***Error: x\rANALYSIS COMPLETE\r", -1},
        {"error glued to a word", "***ERROR:x\nANALYSIS COMPLETE\n", 1},
        {"completion before an error", "ANALYSIS COMPLETE\n***ERROR: later\n", 1},
        {"after a line longer than a read", longLine + " y\r\n ANALYSIS COMPLETE\r\n", 1},
        {"a long first word", longLine + "\n", 0},
        {"CRLF across a read", std::string(65535, ' ') + "\r\n***ERROR: x\n", -1},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream text(c.dat);
        EXPECT_EQ(AbaqusWrapper::ScanDataFile(text), c.outcome);
        Touch(dir_ / "scan.dat", c.dat);
        std::ifstream file(dir_ / "scan.dat", std::ios::binary);
        ASSERT_TRUE(file);
        EXPECT_EQ(AbaqusWrapper::ScanDataFile(file), c.outcome);
    }
}

TEST_F(AbaqusWrapperRun, VolumeMesherOutputIsCheckedForTetrahedra)
{
    const String job = (dir_ / "c b/surf.inp").c_str();
    const std::string truth = KelTest::FindOnPath("true");
    const List<String> args{String(truth.c_str())};
    const fs::path mesh = dir_ / "c b/volume_mesh_from_surface_mesh.inp";
    struct Case {
        const char* what;
        const char* text;
        const char* warning;
    } cases[] = {
        {"missing", nullptr, "ABAQUS volume_mesh_from_surface_mesh.inp not created"},
        {"no tetrahedra", "*NODE\n*ELEMENT, TYPE=C3D8\n", "ABAQUS volume meshing failed to create tet elements"},
        {"tetrahedra", "*NODE\n*Element,\ttype=c3d4\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(mesh);
        if (c.text) Touch(mesh, c.text);
        KelTest::LogCapture log;
        EXPECT_TRUE(wrapper_.ExecuteArgs("true", args, job, false, false, "", true, true));
        const std::string text = log.Text();
        for (const char* w : {"ABAQUS volume_mesh_from_surface_mesh.inp not created",
                              "ABAQUS volume meshing failed to create tet elements"})
            EXPECT_EQ(text.find(w) != std::string::npos, c.warning && std::string(c.warning) == w) << w;
    }
}

TEST_F(AbaqusWrapperRun, DeleteListNamesAndKeptFiles)
{
    const std::string truth = KelTest::FindOnPath("true");
    const List<String> args{String(truth.c_str())};
    const char* names[] = {"crack.cid", "crack.CID", "crack.txt", "crack.TXT", "crack_full.cid", "crack_full.CID",
                           "crack_full.txt", "crack_full.TXT", "crack.dat", "crack.odb", "crack.sta"};
    for (const char* n : names) Touch(dir_ / "c b" / n);
    EXPECT_TRUE(wrapper_.ExecuteArgs("true", args, (dir_ / "c b/crack.inp").c_str(), false, true,
                                     "cid, \ttxt , dat, odb ,../x", false, false));
    for (const char* n : names) {
        const std::string s = n;
        const bool kept = s == "crack.dat" || s == "crack.odb" || s == "crack.sta";
        EXPECT_EQ(fs::exists(dir_ / "c b" / n), kept) << n;
    }
    // A "_full" job adds no "_full" variants.
    for (const char* n : {"x_full.cid", "x_full_full.cid"}) Touch(dir_ / "c b" / n);
    wrapper_.ExecuteArgs("true", args, (dir_ / "c b/x_full.inp").c_str(), false, true, "cid", false, false);
    EXPECT_FALSE(fs::exists(dir_ / "c b/x_full.cid"));
    EXPECT_TRUE(fs::exists(dir_ / "c b/x_full_full.cid"));
}

// ----- Extraction script -----

std::string Joined(const List<String>& lines)
{
    std::string s;
    for (const auto& l : lines) s += std::string(l.CStr()) + "\n";
    return s;
}

TEST(AbaqusStressScript, FoldersPrintFormsAndBlocks)
{
    const std::string bare = Joined(AbaqusWrapper::WriteStressScript("part.odb", 0x2, 1));
    EXPECT_NE(bare.find("os.chdir('.')\n"), std::string::npos);
    EXPECT_NE(bare.find("odb = openOdb('part.odb', readOnly=True)\n"), std::string::npos);
    EXPECT_NE(bare.find("fw = open('part.dtp','w')\n"), std::string::npos);
    const std::string win = Joined(AbaqusWrapper::WriteStressScript("C:\\a\\b\\part.odb", 0x2, 1));
    EXPECT_NE(win.find("os.chdir('C:\\\\a\\\\b')\n"), std::string::npos) << win;

    const std::string v3 = Joined(AbaqusWrapper::WriteStressScript("d/p.odb", 0x7ff, 1));
    const std::string v2 = Joined(AbaqusWrapper::WriteStressScript("d/p.odb", 0x7ff, 0));
    EXPECT_EQ(v3.find("print >>"), std::string::npos);
    EXPECT_EQ(v2.find("print("), std::string::npos);
    EXPECT_NE(v3.find("print(\"NUM STEP\", len(list(odb.steps.keys())), file=fw)\n"), std::string::npos);
    EXPECT_NE(v2.find("print >> fw, \"NUM STEP\", len(odb.steps.keys())\n"), std::string::npos);
    EXPECT_NE(v3.find("    for i in range(num_frames): \n"), std::string::npos);
    for (const char* header : {"\"DISPLACEMENT\"", "\"STRESS ELEMENT NODAL\"", "\"STRAIN\"", "\"STATUS\"", "\"GAP\"",
                               "\"PRESSURE\"", "\"TEMPERATURE\"", "\"SHEAR STRESS 2\"", "\"SLIP 1\"", "\"SLIP 2\""})
        EXPECT_NE(v3.find(header), std::string::npos) << header;
    // Element-nodal tensors: element, node and six components in the order xx, yy, zz, xy, yz, xz.
    EXPECT_NE(v3.find("                        print(foS.elementLabel,\"  \",foS.nodeLabel,\"  \",float(strs[0]),"
                      "\"  \",float(strs[1]),\"  \",float(strs[2]),\"  \",float(strs[3]),\"  \",float(strs[5]),"
                      "\"  \",float(strs[4]), file=fw)\n"),
              std::string::npos)
        << v3;
    const std::string temps = Joined(AbaqusWrapper::WriteStressScript("p.odb", 0x40, 1));
    EXPECT_EQ(temps.find("STRESS"), std::string::npos);
    EXPECT_NE(temps.find("            if len(fk) >= 4 and fk[0:4] == 'NT11' :\n"), std::string::npos);
    EXPECT_EQ(temps.substr(temps.size() - 11), "fw.close()\n");
}

TEST(AbaqusStressScript, CompilesForOddFolderNames)
{
    const std::string python = KelTest::FindOnPath("python3");
    if (python.empty()) FAIL() << "python3 is not installed (make deps installs python3)";
    const fs::path dir = fs::temp_directory_path() / ("kel abaqus script " + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* folder : {"q'x", "back\\slash", "line\nbreak", "end\\", "a'); import os; os.remove('x"}) {
        SCOPED_TRACE(folder);
        const std::string path = std::string(folder) + "/it's.odb";
        std::ofstream(dir / "stressDtpFile.py", std::ios::binary) << Joined(AbaqusWrapper::WriteStressScript(path.c_str(), 0x7ff, 1));
        EXPECT_EQ(KelTest::RunProgram({python, "-m", "py_compile", (dir / "stressDtpFile.py").string()}), 0);
        // The literal reads back as the folder itself.
        std::ofstream(dir / "probe.py", std::ios::binary)
            << "import ast, sys\nsrc = open(sys.argv[1]).read().split('\\n')[3]\n"
            << "print(ast.literal_eval(src[len('os.chdir('):-1]) == sys.argv[2])\n";
        const std::string out = (dir / "probe.out").string();
        EXPECT_EQ(KelTest::RunProgram({python, (dir / "probe.py").string(), (dir / "stressDtpFile.py").string(), folder},
                                      "", out),
                  0);
        EXPECT_EQ(ReadAll(out), "True\n");
    }
    fs::remove_all(dir);
}

// One hexahedron whose nodes all carry the stresses xx, yy, zz, xy, yz, zx = 1 .. 6 in ccx's
// results file.
void WriteHexPart(const fs::path& folder)
{
    fs::create_directories(folder);
    std::ofstream inp(folder / "part.inp", std::ios::binary);
    inp << "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
        << "*ELEMENT, TYPE=C3D8, ELSET=E\n1,1,2,3,4,5,6,7,8\n";
    std::ofstream frd(folder / "part.frd", std::ios::binary);
    frd << "    1C\n"
        << " 1PSTEP                         1           1           1\n"
        << "  100CL  101 1.000000000         8                     0    1           0\n"
        << " -4  STRESS      6    1\n";
    for (const char* c : {"SXX", "SYY", "SZZ", "SXY", "SYZ", "SZX"}) frd << " -5  " << c << "         1    4    1    1\n";
    for (int n = 1; n <= 8; ++n) {
        char line[128];
        std::snprintf(line, sizeof line, " -1%5d%12.5E%12.5E%12.5E%12.5E%12.5E%12.5E\n", n, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
        frd << line;
    }
    frd << " -3\n9999\n";
}

TEST_F(AbaqusWrapperRun, OutputDatabaseExtractedInTheSystemsTensorOrder)
{
    WriteHexPart(dir_ / "s q'x");
    KCore::CodeWrapper::FemModelPtr model;
    KCore::CodeWrapper::FemResultsPtr results;
    ASSERT_TRUE(wrapper_.ReadMeshStress("", "s q'x/part", model, results));
    EXPECT_TRUE(fs::exists(dir_ / "stressDtpFile.py"));
    ASSERT_TRUE(fs::exists(dir_ / "s q'x/part.dtp"));
    ASSERT_NE(results, nullptr);
    const ResultsId step{1, 0};
    for (int n = 1; n <= 8; ++n) {
        ASSERT_TRUE(results->HasResult(n, FemResults::kNodalGroup, FemResults::kStress, step)) << n;
        const KTools::ColTensor t = results->GetTensor(n, FemResults::kNodalGroup, FemResults::kStress, step);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(t[i], i + 1.0, 1e-9) << "node " << n << " component " << i;
    }
    // The DTP file is reused: the mesh named too this time.
    fs::remove(dir_ / "s q'x/part.frd");
    ASSERT_TRUE(wrapper_.ReadMeshStress("s q'x/part", "s q'x/part.odb", model, results));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nodes.Count(), 8);
    // The extraction script's end decides the read as the run's results script's does: a script
    // that failed fails it with 202 and the script's own words; one that ended well without a
    // DTP file fails it with 101 naming the file.
    struct Failure {
        const char* name;
        const char* env;  // a stand-in switch, or null
        int code;
        std::string text;    // the error's text; empty: the program, not looked at
        std::string reason;  // the start of the error's reason
        std::string words;   // the script's own words in the reason; empty: none asked for
    };
    const Failure failures[] = {
        {"the script fails on request", "KEL_STANDIN_FAIL", 202, "",
         "the results script stressDtpFile.py ended with exit status 1:\n", "failed on request"},
        {"no solver results behind the database", nullptr, 202, "",
         "the results script stressDtpFile.py ended with exit status 1:\n", "Traceback"},
        {"the script ends well and writes nothing", "KEL_STANDIN_NO_RESULTS", 101, "s q'x/part.dtp",
         "the results script stressDtpFile.py wrote no results file", ""},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        fs::remove(dir_ / "s q'x/part.dtp");
        std::unique_ptr<EnvVar> env;
        if (f.env != nullptr) env = std::make_unique<EnvVar>(f.env, "1");
        const auto call = [&] { wrapper_.ReadMeshStrain("s q'x/part", "s q'x/part", model, results); };
        const auto [code, text] = Raised(call);
        EXPECT_EQ(code, f.code);
        if (!f.text.empty()) {
            EXPECT_EQ(text, f.text);
        }
        const std::string reason = RaisedReason(call);
        EXPECT_EQ(reason.substr(0, f.reason.size()), f.reason) << reason;
        if (!f.words.empty()) {
            EXPECT_NE(reason.find(f.words), std::string::npos) << reason;
        }
    }
    // A capitalised ODB is no output database: opened as it is, read by nobody.
    Touch(dir_ / "s q'x/other.ODB");
    ASSERT_TRUE(wrapper_.ReadMeshStress("", "s q'x/other.ODB", model, results));
    EXPECT_TRUE(results->nodalResults.Count() == 0);
    const auto [code2, text2] = Raised([&] { wrapper_.ReadMeshStrain("", "x", model, results); });
    EXPECT_EQ(code2, 101);
    EXPECT_EQ(text2, ".inp");
}

TEST(AbaqusStressScript, ElementNodalStressesAreAveragedAtTheNode)
{
    const std::string python = KelTest::FindOnPath("python3");
    if (python.empty()) FAIL() << "python3 is not installed (make deps installs python3)";
    const fs::path dir = fs::temp_directory_path() / ("kel abaqus synthetic " + std::to_string(getpid()));
    fs::create_directories(dir / "run");
    // An output database with element-nodal stresses only: node 7 holds 1 in element 1, 3 in 2.
    std::ofstream(dir / "run/odbAccess.py", std::ios::binary)
        << "NODAL = 'NODAL'\nELEMENT_NODAL = 'ELEMENT_NODAL'\n"
        << "class V:\n    def __init__(s, e, n, d):\n        s.elementLabel = e; s.nodeLabel = n; s.data = d\n"
        << "class F:\n    def __init__(s, by): s.by = by; s.values = by.get(NODAL, [])\n"
        << "    def getSubset(s, position=None): return F({NODAL: s.by.get(position, [])})\n"
        << "class Fr:\n    def __init__(s): s.fieldOutputs = {'S': F({ELEMENT_NODAL: [V(1, 7, (1.0,) * 6), "
        << "V(2, 7, (3.0,) * 6)]})}\n"
        << "class St:\n    number = 1\n    frames = [Fr()]\n"
        << "class Odb:\n    steps = {'Step-1': St()}\n"
        << "def openOdb(name, readOnly=True): return Odb()\n";
    std::ofstream(dir / "run/abaqusConstants.py", std::ios::binary) << "\n";
    std::ofstream(dir / "run/stressDtpFile.py", std::ios::binary)
        << Joined(AbaqusWrapper::WriteStressScript("p.odb", AbaqusWrapper::kStressKind, 1));
    ASSERT_EQ(KelTest::RunProgram({python, "stressDtpFile.py"}, (dir / "run").string()), 0);
    std::ifstream in(dir / "run/p.dtp", std::ios::binary);
    FemResults results;
    ASSERT_TRUE(ReadDtpResults(in, results, (dir / "run/p.dtp").c_str()));
    const KTools::ColTensor t = results.GetTensor(7, FemResults::kNodalGroup, FemResults::kStress, ResultsId{1, 0});
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t[i], 2.0);
    fs::remove_all(dir);
}

// ----- Record, labels, crack-tip names, reading -----

std::map<std::string, std::string> Recorded(AbaqusOutOptions& o)
{
    KCore::Recorder r;
    AbaqusWrapper().RecordOptions(&o, &r);
    std::map<std::string, std::string> m;
    for (int i = 0; i < r.keys.Count(); ++i) m[r.keys[i].CStr()] = r.values[i].CStr();
    return m;
}

TEST(AbaqusWrapperRecording, ContourTypesDeleteListsAndConnections)
{
    AbaqusOutOptions o;
    o.contour_integral = true;
    o.contour_integral_types = 0x8 | 0x10;
    o.has_global_model = false;
    auto m = Recorded(o);
    EXPECT_EQ(m["contour_integral_types"], "[K,T]");
    EXPECT_NE(m["flags"].find("CONTOUR_INTEGRAL"), std::string::npos);
    EXPECT_EQ(m.count("del_anal_files"), 0u);
    EXPECT_EQ(m.count("del_file_list"), 0u);

    o.del_file_list = "cid,odb";
    o.template_material_flag = true;
    o.template_material = "TM";
    o.has_global_model = true;
    o.connection_type = 2;
    o.global_contact.friction = 0.25;
    o.crack_face_contact = true;
    o.pair_kinds = {AnalysisOptions::kContactPaired, AnalysisOptions::kConstraint};
    o.pair_masters = {{"A"}, {"C"}};
    o.pair_slaves = {{"B"}, {"D"}};
    o.pair_contacts = {AbaqusContactOpts(), AbaqusContactOpts()};
    o.pair_constraints = {AbaqusConstraintOpts(), AbaqusConstraintOpts()};
    m = Recorded(o);
    EXPECT_EQ(m["del_file_list"], "[cid,odb]");
    EXPECT_EQ(m["template_material"], "'TM'");
    EXPECT_EQ(m["locglob_contact_friction"], "0.25");
    EXPECT_EQ(m.count("locglob_contact_nlgeom"), 0u);
    EXPECT_EQ(m.count("crack_contact_nlgeom"), 1u);
    EXPECT_EQ(m["contact_connection"], "[PAIRED]");
    EXPECT_EQ(m["contact_masters"], "[[A]]");
    EXPECT_EQ(m["constraint_slaves"], "[[D]]");
    EXPECT_EQ(m["constraint_pos_tol"], "[0.001]");
    o.del_anal_files = false;
    EXPECT_EQ(Recorded(o)["del_anal_files"], "false");
}

TEST(AbaqusWrapperLabels, CrackTipLabelsGiveNodeIds)
{
    EXPECT_EQ(AbaqusWrapper::CrackTipLabelNode("CT_2_1045"), 1045);
    EXPECT_EQ(AbaqusWrapper::CrackTipLabelNode("2_1045"), 1045);
    EXPECT_EQ(AbaqusWrapper::CrackTipLabelNode("77"), 77);
}

TEST(AbaqusWrapperCrackTips, NamesFromTheFrontSetsAndVectorsFromTheNearestPoint)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0.0, 0.0, 0.0}, {2.0, 1.0, 1.0}, 2, 1, 1, FemModel::kBrick8);
    const int a = mesher.NodeAt({0, 0, 0}), b = mesher.NodeAt({1, 0, 0}), c = mesher.NodeAt({2, 0, 0});
    const int d = mesher.NodeAt({2, 1, 1});
    model.GetOrAddNodeSet("all_front_nodes")->AddIds({a, b}, true);
    model.GetOrAddNodeSet("front_nodes_0")->AddIds({a, b}, true);
    model.GetOrAddNodeSet("front_nodes_1")->AddIds({c, d}, true);
    CrackGrowth growth;
    growth.EnsureFront(0, 0);
    FrontPoint p;
    p.mask = FrontPoint::kAxes | FrontPoint::kCoord;
    p.Coord = {0, 0, 0};
    p.Axes[0] = {0, 1, 0};
    FrontPoint q = p;
    q.Coord = {1, 0, 0};
    q.Axes[0] = {0, 0, 1};
    growth.steps[0].fronts[0].points.Append(p);
    growth.steps[0].fronts[0].points.Append(q);
    AbaqusWrapper::SetCrackTipNodes(&growth, model);
    const List<String>* names = FemModel::GetStringListValue(model.modelValues, "ct_nodes");
    const auto* entry = model.modelValues.Lookup("ct_qvec");
    ASSERT_TRUE(entry && (*entry)->TypeCode() == FemModel::kValueVec3DList);
    const List<KTools::Vec3D>* vectors = &static_cast<const FemModel::ValueVec3DList&>(**entry).value;
    ASSERT_TRUE(names && vectors);
    std::map<std::string, KTools::Vec3D> got;
    for (int i = 0; i < names->Count(); ++i) got[(*names)[i].CStr()] = (*vectors)[i];
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[std::to_string(1) + "_" + std::to_string(a)], KTools::Vec3D(0, 1, 0));
    EXPECT_EQ(got[std::to_string(1) + "_" + std::to_string(b)], KTools::Vec3D(0, 0, 1));
    // Unmatched nodes take the axis of the nearest matched point: c and d lie nearer (1, 0, 0).
    EXPECT_EQ(got[std::to_string(2) + "_" + std::to_string(c)], KTools::Vec3D(0, 0, 1));
    EXPECT_EQ(got[std::to_string(2) + "_" + std::to_string(d)], KTools::Vec3D(0, 0, 1));
}

TEST_F(AbaqusWrapperRun, ResponseExtensionsAndStatusBits)
{
    Touch(dir_ / "r.odb");
    EXPECT_EQ(Raised([&] { wrapper_.ReadResponse("r.odb", &model_, &flags_, &core_, false); }).first, 142);
    EXPECT_EQ(Raised([&] { wrapper_.ReadResponse("missing.dtp", &model_, &flags_, &core_, false); }).first, 101);
    Touch(dir_ / "r.DTP", "NUM STEP 1\nLOADSTEP 1\nTEMPERATURE\n1 20.0\n");
    flags_ = 0x40 | 0x100;
    auto results = wrapper_.ReadResponse("r.DTP", &model_, &flags_, &core_, false);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(flags_, 0x10 | 0x20);
}

// A results file that gives no value (what a results script that failed or was cut short
// leaves) is refused with 140 naming it, and the status bits stay: a model without results is
// not taken for one whose nodes lack displacements. One displacement is enough to read. A file
// cut inside its last record is refused as cut, naming where; the binary file, which ends in no
// line end, is taken for a cut one.
TEST_F(AbaqusWrapperRun, ResultsFileWithoutValuesIsAnError)
{
    struct Case {
        const char* fixture;  ///< under testdata/
        const char* name;     ///< the copy's
        std::size_t cutBytes; ///< taken off the copy's end
        const char* reason;   ///< after "Error reading file (<name>): "; null: read
    };
    const Case cases[] = {
        {"abaqus_results/empty.dtp", "empty.dtp", 0, "the file holds no results"},
        {"abaqus_results/not_results.dtp", "not_results.dtp", 0, "the file holds no results"},
        {"abaqus_results/header_only.dtp", "header_only.dtp", 0, "the file holds no results"},
        {"abaqus_results/label_without_values.dtp", "label_without_values.dtp", 0, "the file holds no results"},
        {"abaqus_results/binary.dtp", "binary.dtp", 0, "binary.dtp, line 3: the file ends inside its last record"},
        {"abaqus_results/one_node.dtp", "one_node.dtp", 0, nullptr},
        {"results/fil/two_steps.fil", "whole.fil", 0, nullptr},
        // "...*I 12I 42001\n" cut to "...*I 12I 4200": the last record's key is cut short.
        {"results/fil/two_steps.fil", "cut.fil", 2, "record 24: the file ends inside its last record (1 of the 2 items"},
        {"abaqus_results/one_node.dtp", "cut.dtp", 2, "cut.dtp, line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = KelTest::ReadFile(KelTest::TestData(c.fixture));
        KelTest::WriteFile((dir_ / c.name).string(), text.substr(0, text.size() - c.cutBytes));
        flags_ = 0x1;
        if (c.reason == nullptr) {
            auto results = wrapper_.ReadResponse(c.name, &model_, &flags_, &core_, false);
            ASSERT_NE(results, nullptr);
            EXPECT_NE(flags_ & 0x10, 0);
            if (std::string(c.name) == "one_node.dtp") {
                EXPECT_EQ(results->GetVector(7, FemResults::kNodalGroup, FemResults::kDisplacement, ResultsId{1, -1}),
                          KTools::Vec3D(0.5, -0.25, 0.125));
            }
            continue;
        }
        KelTest::LogCapture log;
        try {
            wrapper_.ReadResponse(c.name, &model_, &flags_, &core_, false);
            ADD_FAILURE() << "read without an error";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 140);
            const std::string message = ExceptionMessageOf(e).CStr();
            EXPECT_EQ(message.rfind(std::string("Error reading file (") + c.name + "): " + c.reason, 0), 0u) << message;
        }
        EXPECT_EQ(flags_, 0x1);
    }
}

// The results file of a long read: 5000 nodes displaced by (n / 2, -n / 4, n + 1 / 8), numbers
// every format writes exactly, in an ABAQUS .fil file (records of I and D items) or a DTP file.
constexpr int kLongNodes = 5000;

KTools::Vec3D LongDisplacement(int n) { return {n * 0.5, -n * 0.25, n + 0.125}; }

std::string FilInt(long value)
{
    const std::string digits = std::to_string(value);
    return "I" + std::string(digits.size() < 10 ? " " : "") + std::to_string(digits.size()) + digits;
}

std::string FilDouble(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%22.15E", value);
    std::string item = std::string("D") + text;
    for (char& c : item)
        if (c == 'E') c = 'D';
    return item;
}

std::string LongResultsFile(bool fil)
{
    std::ostringstream out;
    out.precision(17);
    if (fil) {
        // Increment start of step 1, increment 1; a displacement record (key 101) a node; its end.
        out << "*" << FilInt(15) << FilInt(2000);
        for (int i = 0; i < 4; ++i) out << FilDouble(1.0);
        out << FilInt(1) << FilInt(1) << FilInt(1) << FilInt(0);
        for (int i = 0; i < 3; ++i) out << FilDouble(1.0);
        out << "ASTEP    AONE     \n";
        for (int n = 1; n <= kLongNodes; ++n) {
            const KTools::Vec3D u = LongDisplacement(n);
            out << "*" << FilInt(6) << FilInt(101) << FilInt(n) << FilDouble(u.x) << FilDouble(u.y) << FilDouble(u.z)
                << "\n";
        }
        out << "*" << FilInt(2) << FilInt(2001) << "\n";
    } else {
        out << "NUM STEP 1\nLOADSTEP 1\nTIME 1.0\nDISPLACEMENT\n";
        for (int n = 1; n <= kLongNodes; ++n) {
            const KTools::Vec3D u = LongDisplacement(n);
            out << n << " " << u.x << " " << u.y << " " << u.z << "\n";
        }
    }
    return out.str();
}

int gWrapperPollsAsked = 0;
int gWrapperStopAtPoll = 0;  ///< the question answered true first; 0 never
bool WrapperCountingPoll() { return ++gWrapperPollsAsked >= gWrapperStopAtPoll && gWrapperStopAtPoll != 0; }

// The user's Cancel during the results read ends it with the cancel, whichever reader reads:
// no results come back and the status bits stay as they were (no displacement bit). A poll that
// never answers true gives the values of a read without one.
TEST_F(AbaqusWrapperRun, ACancelDuringTheResultsReadEndsItAndSetsNoStatusBit)
{
    struct Case {
        const char* name;
        bool fil;
        bool poll;
        int stopAt;  ///< 0: the poll never answers true
    };
    const Case cases[] = {
        {"fil, no poll", true, false, 0},
        {"fil, never cancelled", true, true, 0},
        {"fil, cancelled at the first question", true, true, 1},
        {"fil, cancelled after the first question", true, true, 2},
        {"dtp, never cancelled", false, true, 0},
        {"dtp, cancelled after the first question", false, true, 2},
    };
    Touch(dir_ / "long.fil", LongResultsFile(true));
    Touch(dir_ / "long.dtp", LongResultsFile(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gWrapperPollsAsked = 0;
        gWrapperStopAtPoll = c.stopAt;
        flags_ = 0x1;
        KCore::CodeWrapper::FemResultsPtr results;
        bool cancelled = false;
        {
            const KTools::CancelPollScope scope(c.poll ? &WrapperCountingPoll : nullptr);
            try {
                results = wrapper_.ReadResponse(c.fil ? "long.fil" : "long.dtp", &model_, &flags_, &core_, false);
            } catch (const KCore::KELCore::CancelException&) {
                cancelled = true;
            }
        }
        EXPECT_EQ(cancelled, c.stopAt != 0);
        if (cancelled) {
            EXPECT_EQ(results, nullptr);
            EXPECT_EQ(flags_, 0x1);
            continue;
        }
        ASSERT_NE(results, nullptr);
        EXPECT_NE(flags_ & 0x10, 0);
        const ResultsId step = c.fil ? ResultsId{1, 1} : ResultsId{1, -1};
        for (int n = 1; n <= kLongNodes; ++n) {
            ASSERT_TRUE(results->HasResult(n, FemResults::kNodalGroup, FemResults::kDisplacement, step)) << n;
            ASSERT_EQ(results->GetVector(n, FemResults::kNodalGroup, FemResults::kDisplacement, step),
                      LongDisplacement(n))
                << n;
        }
        EXPECT_EQ(results->nodalResults.Count(), kLongNodes);
    }
    gWrapperStopAtPoll = 0;
}

TEST_F(AbaqusWrapperRun, IntegrationPointListsReorderedAndTotalEnergyAdded)
{
    // Element 1: 27 points, entry i read as i (elastic) and 100 + i (plastic); element 2: 20
    // elastic entries only.
    std::ostringstream dtp;
    dtp << "NUM STEP 1\nLOADSTEP 1\nELASTIC_STRAIN_ENERGY_DENSITY\n";
    for (int i = 0; i < 27; ++i) dtp << "1 " << i + 1 << " " << i << "\n";
    for (int i = 0; i < 20; ++i) dtp << "2 " << i + 1 << " " << i << "\n";
    dtp << "PLASTIC_STRAIN_ENERGY_DENSITY\n";
    for (int i = 0; i < 27; ++i) dtp << "1 " << i + 1 << " " << 100 + i << "\n";
    Touch(dir_ / "e.dtp", dtp.str());
    auto results = wrapper_.ReadResponse("e.dtp", &model_, &flags_, &core_, false);
    ASSERT_NE(results, nullptr);
    const ResultsId step{1, 0};
    const int kElem = FemResults::kElemGroup;
    // The order of the 27 points of a quadratic brick, as a table.
    const int P[27] = {24, 21, 18, 15, 12, 9, 6, 3, 0, 25, 22, 19, 16, 13, 10, 7, 4, 1, 26, 23, 20, 17, 14, 11, 8, 5, 2};
    ASSERT_TRUE(results->IsListResult(1, kElem, FemResults::kElasticEnergyDensity, step));
    const List<double>& elastic = results->GetScalarList(1, kElem, FemResults::kElasticEnergyDensity, step);
    const List<double>& plastic = results->GetScalarList(1, kElem, FemResults::kPlasticEnergyDensity, step);
    const List<double>& total = results->GetScalarList(1, kElem, FemResults::kTotalEnergyDensity, step);
    ASSERT_EQ(elastic.Count(), 27);
    ASSERT_EQ(total.Count(), 27);
    for (int l = 0; l < 27; ++l) {
        EXPECT_EQ(elastic[l], P[l]) << l;
        EXPECT_EQ(plastic[l], 100 + P[l]) << l;
        EXPECT_EQ(total[l], 100 + 2 * P[l]) << l;
    }
    const List<double>& short20 = results->GetScalarList(2, kElem, FemResults::kElasticEnergyDensity, step);
    const List<double>& total20 = results->GetScalarList(2, kElem, FemResults::kTotalEnergyDensity, step);
    ASSERT_EQ(total20.Count(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(short20[i], i);
        EXPECT_EQ(total20[i], i);
    }
    EXPECT_TRUE(results->HasResultType(FemResults::kTotalEnergyDensity, kElem));
}

TEST_F(AbaqusWrapperRun, ContourIntegralRowsWithTheirCrackTipNodes)
{
    KelTest::BlockMesher mesher(model_);
    mesher.AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
    const int a = mesher.NodeAt({1, 0, 0}), b = mesher.NodeAt({0, 1, 1});
    const std::string dat = "\n                  J - I N T E G R A L   E S T I M A T E S\n\n"
                            " CRACK    CRACKFRONT       CONTOURS\n NUMBER   NODE SET\n  1  2\n"
                            " 1  H1  1.5E-01  1.6E-01\n 1  H2  2.5E-01  2.6E-01\n\n"
                            " LABELS REFERENCED IN THE ABOVE TABLE\n   H1   CT_1_" +
                            std::to_string(a) + "\n   H2   CT_2_" + std::to_string(b) + "\n";
    Touch(dir_ / "ci.dat", dat);
    List<KTools::Vec3D> points;
    List<List<double>> values;
    wrapper_.ReadCIData("ci.dat", &model_, &core_, points, values, false);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points[0], KTools::Vec3D(1, 0, 0));
    EXPECT_EQ(points[1], KTools::Vec3D(0, 1, 1));
    ASSERT_EQ(values.Count(), 2);
    EXPECT_DOUBLE_EQ(values[1][1], 0.26);
    // A missing file changes nothing.
    wrapper_.ReadCIData("none.dat", &model_, &core_, points, values, false);
    EXPECT_EQ(points.Count(), 2);
}

// ----- Global-local connection -----

class AbaqusConnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTest::BlockMesher(global_).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
        KelTest::BlockMesher(local_).AddBlock({1, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
        AddFaceSet(global_, "G", 1.0);
        AddFaceSet(local_, "L", 1.0);
        AddFaceSet(local_, "AUTO_CUT_SURF", 1.0);
        options_.connection_type = 1;
        options_.global_surf_labels = {"G", "ALL_Nodes"};
        options_.global_surf_used = {true, false};
        options_.merge_surf_labels = {"L"};
        options_.merge_surf_used = {true};
    }
    static void AddFaceSet(FemModel& m, const char* name, double x)
    {
        List<int> ids;
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
            if (std::fabs(it.Value().position.x - x) < 1e-9) ids.Append(it.Key());
        m.GetOrAddNodeSet(name)->AddIds(ids, true);
    }
    FemModel global_, local_;
    AbaqusOutOptions options_;
    AbaqusWrapper wrapper_;
    KCore::KELCore core_;
};

TEST_F(AbaqusConnect, TieAndContactPairBetweenTheChosenSurfaces)
{
    options_.global_constraint.adjust = true;
    options_.global_constraint.pos_tol = 0.0;
    auto merged = wrapper_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &options_, &core_);
    EXPECT_TRUE(merged->HasSurface("G"));
    EXPECT_TRUE(merged->HasSurface("L"));
    const FemModel::Tie* tie = merged->ties.Lookup("tie_surface_L_G");
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(std::string(tie->mainSurfaces[0].CStr()), "G");
    EXPECT_EQ(std::string(tie->mateSurfaces[0].CStr()), "L");
    ASSERT_TRUE(tie->values);
    EXPECT_TRUE(tie->values->Contains("ADJUST"));
    EXPECT_FALSE(tie->values->Contains("POSITION_TOL"));

    options_.merge_surf_labels = {"AUTO_CUT_SURF"};
    options_.global_is_master = false;
    merged = wrapper_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &options_, &core_);
    tie = merged->ties.Lookup("KEL_LG_TIE_SURFACE");
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(std::string(tie->mainSurfaces[0].CStr()), "AUTO_CUT_SURF");
    EXPECT_EQ(std::string(tie->mateSurfaces[0].CStr()), "G");

    options_.connection_type = 2;
    options_.global_is_master = true;
    options_.merge_surf_labels = {"L"};
    options_.global_contact.adjust = 0.0;
    options_.global_contact.tied = true;
    merged = wrapper_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &options_, &core_);
    const FemModel::ContactPair* pair = merged->contactPairs.Lookup("contact_pair_L_G");
    ASSERT_NE(pair, nullptr);
    ASSERT_TRUE(pair->values);
    EXPECT_FALSE(pair->values->Contains("cs_adjust_tol"));
    EXPECT_TRUE(pair->values->Contains("cs_tied"));
    EXPECT_EQ(merged->ties.Count(), 0);
}

// The tied and the contact connection keep the two meshes apart and join them through one global
// and one local surface: with another count of surfaces they are refused, the local model would
// hang free, unless the decks bring a joint of that kind themselves.
TEST_F(AbaqusConnect, ATiedOrContactConnectionWithoutOneSurfaceOfEachIsRefusedUnlessTheDecksJoinThem)
{
    struct Case {
        const char* name;
        int connection;
        std::vector<String> global, local;
        bool deckTie;
        bool refused;
    } cases[] = {
        {"tie, no surfaces", 1, {}, {}, false, true},
        {"tie, no local surface", 1, {"G"}, {}, false, true},
        {"contact, two global surfaces", 2, {"G", "ALL_Nodes"}, {"L"}, false, true},
        {"tie, no surfaces, the deck's own tie", 1, {}, {}, true, false},
        {"tie, one of each", 1, {"G"}, {"L"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options_.connection_type = c.connection;
        options_.global_surf_labels.Clear();
        options_.global_surf_used.Clear();
        for (const String& label : c.global) {
            options_.global_surf_labels.Append(label);
            options_.global_surf_used.Append(true);
        }
        options_.merge_surf_labels.Clear();
        options_.merge_surf_used.Clear();
        for (const String& label : c.local) {
            options_.merge_surf_labels.Append(label);
            options_.merge_surf_used.Append(true);
        }
        FemModel global = global_;
        if (c.deckTie) global.NewTie("deck_tie");
        if (c.refused) {
            try {
                wrapper_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global), &options_, &core_);
                ADD_FAILURE() << "not refused";
            } catch (const KCore::ExceptionBase& e) {
                EXPECT_EQ(e.Code(), 213);
            }
        } else {
            EXPECT_NO_THROW(
                wrapper_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global), &options_, &core_));
        }
    }
}

}  // namespace
