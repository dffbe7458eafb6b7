// The script commands run whole: the real kel_batch started from its argument vector in a fresh
// folder, the ABAQUS stand-in named by the settings key "executable" solving on ccx (one thread,
// whatever the job asks). The case is the demo block (20 mm cube of twenty-node bricks,
// E = 210000 MPa, nu = 0.3, 100 MPa on its top face) with a centred penny crack of radius
// a = 2 mm and front templates of radius a/4. Against the embedded penny in an infinite body
// under remote tension: K_I = 2 sigma sqrt(a / pi) = 159.58 MPa sqrt(mm) all along the front,
// K_II = K_III = 0; the block is ten radii across, so its finite size raises K_I by well under
// one per cent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "core/wrappers/run_options.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kSigma = 100.0;  // MPa
constexpr double kA = 2.0;        // mm
const double kKI = 2.0 * kSigma * std::sqrt(kA / std::numbers::pi);

const std::string kRule = std::string(77, '=') + "\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder of its own holding the demo block as block.inp and the settings file the batch
// program reads (kelvane.ini in the profile folder, which is this folder for the runs started
// here): the ABAQUS stand-in as "executable", its extraction script in the Python 3 form.
struct CaseFolder {
    KelTest::InTempDir dir{"kel_script_accept"};

    CaseFolder()
    {
        fs::copy_file(KelTest::TestData("demo/block_hex20.inp"), "block.inp");
        KelTest::WriteFile("kelvane.ini",
                           "[kel_abaqus]\nexecutable=" + KelTest::StandinPath("abaqus") + "\nversion=1\n");
    }

    std::string Path() const { return dir.dir.string(); }

    // kel_batch on `record`, written as `name`, in this folder; standard output and error go to
    // out.txt. The exit status.
    int Batch(const std::string& record, const std::string& name = "run.kcl") const
    {
        KelTest::WriteFile(name, record);
        return KelTest::RunProgram({KEL_BATCH_EXE, name}, Path(), "out.txt",
                                   {"HOME=" + Path(), "USERPROFILE=" + Path(), "OMP_NUM_THREADS=1"});
    }
};

// The job command a user gives RunAnalysis for the stand-in: the one the ABAQUS wrapper builds
// from the settings' executable when the command is left to it.
std::string JobCommand()
{
    return "\"" + KelTest::StandinPath("abaqus") + "\" job=penny -interactive -analysis ";
}

// The penny run typed as a user types it. Exit is the end of the record: the batch road calls
// the core's Exit after the last statement.
std::string PennyRecord()
{
    return "SetStatusFile(file_name='run.status')\n"
           "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n"
           "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2, 2], temp_radius=0.5)\n"
           "RunAnalysis(model_type=ABAQUS, file_name='penny.inp',\n"
           "    command='" + JobCommand() + "')\n"
           "ComputeSif()\n"
           "WriteSif(file_name='k.csv', flags=[COMMA, KI, KII, KIII])\n"
           "SaveFdbModel(file_name='saved.fdb', mesh_file_name='saved.inp', rslt_file_name='penny.dtp',\n"
           "    analysis_code=ABAQUS)\n";
}

// The numbers of the data rows of a comma-separated table: every line whose fields all read
// whole as numbers (heading and label lines do not).
std::vector<std::vector<double>> CsvRows(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& line : KelTest::Split(text, '\n')) {
        std::vector<double> row;
        bool numeric = true;
        for (const std::string& field : KelTest::Split(line, ',')) {
            const char* begin = field.c_str();
            char* end = nullptr;
            const double value = std::strtod(begin, &end);
            while (end != nullptr && (*end == ' ' || *end == '\r')) ++end;
            if (end == begin || *end != '\0') {
                numeric = false;
                break;
            }
            row.push_back(value);
        }
        if (numeric && !row.empty()) rows.push_back(row);
    }
    return rows;
}

// The K columns of k.csv (KI, KII, KIII the last three of each row) against the closed form.
void ExpectPennyKs(const std::string& csv)
{
    const std::vector<std::vector<double>> rows = CsvRows(csv);
    ASSERT_GT(rows.size(), 8u) << csv;
    for (const std::vector<double>& row : rows) {
        ASSERT_GE(row.size(), 3u) << csv;
        const double kI = row[row.size() - 3], kII = row[row.size() - 2], kIII = row[row.size() - 1];
        EXPECT_NEAR(kI, kKI, 0.03 * kKI) << csv;
        EXPECT_LT(std::fabs(kII), 0.02 * kKI) << csv;
        EXPECT_LT(std::fabs(kIII), 0.02 * kKI) << csv;
    }
}

// The batch penny run is solved once for the tests that read it: ctest runs the disabled test
// below first (the fixture script_acceptance_penny, tools/CMakeLists.txt), which plays the
// record in the folder KEL_SHARED_PENNY_DIR, made anew, and keeps the program's exit status in
// exit_status.txt; the tests then read that folder. Run alone, a reading test fails, naming the
// run it lacks.
const fs::path kSharedPenny = KEL_SHARED_PENNY_DIR;

TEST(ScriptAcceptanceShared, DISABLED_PlaysThePennyRecordInBatch)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    fs::remove_all(kSharedPenny);
    fs::create_directories(kSharedPenny);
    fs::copy_file(KelTest::TestData("demo/block_hex20.inp"), kSharedPenny / "block.inp");
    KelTest::WriteFile((kSharedPenny / "kelvane.ini").string(),
                       "[kel_abaqus]\nexecutable=" + KelTest::StandinPath("abaqus") + "\nversion=1\n");
    KelTest::WriteFile((kSharedPenny / "run.kcl").string(), PennyRecord());
    const std::string dir = kSharedPenny.string();
    const int code = KelTest::RunProgram({KEL_BATCH_EXE, "run.kcl"}, dir, dir + "/out.txt",
                                         {"HOME=" + dir, "USERPROFILE=" + dir, "OMP_NUM_THREADS=1"});
    ASSERT_GE(code, 0) << "kel_batch could not be started or did not exit";
    KelTest::WriteFile((kSharedPenny / "exit_status.txt").string(), std::to_string(code) + "\n");
}

// The folder of the shared run, with its exit status; a test that finds none fails.
std::string SharedPennyRun(int& code)
{
    const fs::path status = kSharedPenny / "exit_status.txt";
    if (!fs::exists(status)) {
        ADD_FAILURE() << "no shared penny run in " << kSharedPenny.string()
                      << ": ctest runs ScriptAcceptanceShared.PennyRun before this test";
        code = -1;
        return std::string();
    }
    code = std::stoi(KelTest::ReadFile(status.string()));
    return kSharedPenny.string() + "/";
}

// The penny in batch: exit status 0, SUCCESS, and K along the whole front.
TEST(ScriptAcceptance, ThePennyInBatchGivesItsClosedForm)
{
    int code = 0;
    const std::string run = SharedPennyRun(code);
    if (run.empty()) return;
    EXPECT_EQ(code, 0) << KelTest::ReadFile(run + "out.txt");
    ASSERT_TRUE(fs::exists(run + "run.status")) << KelTest::ReadFile(run + "out.txt");
    EXPECT_EQ(KelTest::ReadFile(run + "run.status"), "SUCCESS\n") << KelTest::ReadFile(run + "out.txt");
    ASSERT_TRUE(fs::exists(run + "k.csv")) << KelTest::ReadFile(run + "out.txt");
    ExpectPennyKs(KelTest::ReadFile(run + "k.csv"));
    EXPECT_TRUE(fs::exists(run + "saved.fdb"));
}

// The echo blocks of each statement, written out by hand: the header, the command's own lines
// with their label widths, the parameter groups in their order.
std::vector<std::string> PennyEchoes()
{
    return {
        "executing a SetStatusFile command\n"
        "    file_name         : run.status\n",

        "executing an OpenMeshModel command\n"
        "    model_type        : ABAQUS\n"
        "    file_name         : block.inp\n",

        // Own lines (width 18), then the template group (nothing differs from its record: no
        // line), then the placement group.
        "executing an InsertParamFlaw command\n"
        "    flaw_type         : CRACK\n"
        "    crack_type        : ELLIPSE\n"
        "    flaw_params       : [2,2]\n"
        "    rotation_axes     : []\n"
        "    rotation_mag      : []\n"
        "    translation       : 0 0 0\n"
        "    local_x_axis      : 1 0 0\n"
        "    local_y_axis      : 0 1 0\n"
        "    refinement_level  : 1\n",

        // Own lines, then the analysis options' common lines (no global model, no executable, no
        // Python) and none of ABAQUS's own.
        "executing a RunAnalysis command\n"
        "    model_type        : ABAQUS\n"
        "    file_name         : penny.inp\n"
        "    flags              : []\n"
        "    merge_tol          : -1\n"
        "    command            : " + JobCommand() + "\n",

        // The SIF computation group: the method (empty) and the thermal flag only.
        "executing a ComputeSif command\n"
        "    sif_method              : \n"
        "    do_therm_terms          : 0\n",

        // The result-file group, then the SIF computation group.
        "executing a WriteSif command\n"
        "    file_name   : k.csv\n"
        "    crack_step  : -1\n"
        "    front_id    : 0\n"
        "    load_step   : 1\n"
        "    load_substep: -1\n"
        "    flags       : [COMMA,KI,KII,KIII]\n"
        "    format      : \n"
        "    sif_method              : \n"
        "    do_therm_terms          : 0\n",

        "executing a SaveFdbModel command\n"
        "    file_name         : saved.fdb\n"
        "    mesh_file_name    : saved.inp\n"
        "    rslt_file_name    : penny.dtp\n"
        "    analysis_code     : ABAQUS\n"
        "    flags             : []\n",
    };
}

// Each block stands in the log in statement order, the one after the other; between a block and
// the next only what the execution itself wrote (the mesher's progress lines, never a line of
// the echo's form) and then the empty line that ends every statement.
void ExpectEchoBlocks(const std::string& log, const std::vector<std::string>& blocks)
{
    std::size_t at = 0;
    std::vector<std::size_t> starts;
    for (const std::string& block : blocks) {
        const std::size_t found = log.find(block, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order:\n" << block << "\nin the log:\n" << log;
        starts.push_back(found);
        at = found + block.size();
    }
    starts.push_back(log.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t end = starts[i] + blocks[i].size();
        const std::string gap = log.substr(end, starts[i + 1] - end);
        EXPECT_TRUE(gap == "\n" || (gap.size() >= 2 && gap.compare(gap.size() - 2, 2, "\n\n") == 0))
            << "after\n" << blocks[i] << "the log goes on with\n" << gap;
        for (const std::string& line : KelTest::Split(gap, '\n'))
            EXPECT_NE(line.rfind("    ", 0), 0u)
                << "a line of the echo's form outside its block:\n" << line << "\n" << log;
    }
}

TEST(ScriptAcceptance, ThePennyInBatchLogsTheEchoOfEveryStatement)
{
    int code = 0;
    const std::string run = SharedPennyRun(code);
    if (run.empty()) return;
    ExpectEchoBlocks(KelTest::ReadFile(run + "playback.log"), PennyEchoes());
}

// The same run made in-process through the core's operations with recording on, as the GUI
// makes it: the ABAQUS options from the settings (with the GUI's built-in delete list), no
// global model, the job command built from the settings' executable and handed over as its
// text alone. The record in the command language and, recorded at the same time, in Python.
struct CoreRun {
    std::string record;
    std::string python;
};

CoreRun RunThroughTheCore()
{
    KCore::InstallCodeWrappers();
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("kel_abaqus", "executable", KelTest::StandinPath("abaqus").c_str());
    settings.WriteString("kel_abaqus", "version", "1");
    // The settings as the GUI seeds them: its built-in list of ABAQUS scratch files to delete.
    settings.WriteString("kel_abaqus", "delete_file_list", "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg");
    KCore::KELCore core;
    std::ostringstream* record = KelTest::RecordCommands(core);
    // The recorder owns its Python stream as it owns the command stream.
    auto* python = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.pythonStream = python;
    KelTest::SettingsOf(core).recorder.WritePythonHeader();
    using KC = KCore::KELCore;
    core.SetStatusFile("run.status");
    core.OpenMeshModel(KCore::kModelAbaqus, "block.inp", "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    TemplateParams templates;
    templates.SetDefaults();
    templates.radii = {kA / 4.0};
    std::unique_ptr<ParametricFlaw> penny = ParametricFlaw::CreateCrack(3, {kA, kA}, templates);
    if (!penny) throw std::runtime_error("the catalogue builds no penny");
    penny->template_params = templates;
    core.InsertParamFlaw(*penny, FlawOrient(), 1, nullptr);
    AbaqusOutOptions options;
    ReadAbaqusSettings(settings, options);
    KCore::ReadSharedRunSettings(settings, KCore::kModelAbaqus, options);
    options.has_global_model = false;
    AbaqusJobCommand(KTools::String(), "penny", options);
    options.command_args.Clear();
    core.RunAnalysis(KCore::kModelAbaqus, "penny.inp", &options);
    core.ComputeSif(SifCompParams(), true);
    ResultFileOptions write;
    write.load_step = 1;
    write.flags = KC::FlagBits(KC::kWriteSifFlagWords, {"COMMA", "KI", "KII", "KIII"});
    core.WriteSif("k.csv", write, SifCompParams());
    core.SaveFdbModel("saved.fdb", "saved.inp", "penny.dtp", "", KCore::kModelAbaqus, {});
    KelTest::SettingsOf(core).recorder.EndPythonScript();
    core.Exit();
    return {record->str(), python->str()};
}

// The Python script as recorded, made to run under the scripting module: its SetStatusFile
// statement goes, since the module has no such command (a script's status is its exit status
// and the errors it raises), and the checks of the penny are appended, which the script makes
// on the history of its own core.
std::string PennyScript(const std::string& recorded)
{
    std::string script = recorded;
    const std::string statement = "\nkel.SetStatusFile(";
    const std::size_t at = script.find(statement);
    if (at == std::string::npos) return std::string();
    const std::size_t end = script.find(")\n", at);
    if (end == std::string::npos) return std::string();
    script.replace(at, end + 2 - at,
                   "\n# SetStatusFile left out: the scripting module has no such command, a script's status is\n"
                   "# its exit status.\n");
    return script + KelTest::ReadFile(KelTest::TestData("pykel/penny_checks.py"));
}

// A file's text without its lines that begin with `prefix` (the date of a database's history
// summary).
// The outputs compared between the runs: every database file, the SIF table and the status.
std::vector<std::string> Outputs()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path()))
        if (e.path().extension() == ".fdb") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    names.push_back("k.csv");
    names.push_back("run.status");
    return names;
}

// Batch equals interactive: the run through the core, its outputs moved aside, then its record
// played by kel_batch in the same folder gives the same databases (but the date of their
// history summary), the same SIF table and status. The batch program keeps no record of its
// own, so the record is played once more through the program's commands in this process with
// recording on: it records itself again, byte for byte. Python equals interactive too: the
// Python form recorded with it, run by the system interpreter on the scripting module in the
// same folder, gives the same databases and SIF table, and checks K_I of its history itself.
TEST(ScriptAcceptance, TheRecordOfARunThroughTheCorePlaysToTheSameFiles)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    CaseFolder here;
    ::setenv("OMP_NUM_THREADS", "1", 1);
    CoreRun run;
    try {
        run = RunThroughTheCore();
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "the run through the core failed: " << e.Code() << " " << e.Message().CStr();
    }
    const std::string& record = run.record;
    for (const char* command : {"SetStatusFile", "OpenMeshModel", "InsertParamFlaw", "RunAnalysis", "ComputeSif",
                                "WriteSif", "SaveFdbModel"})
        ASSERT_TRUE(Has(record, command)) << command << "\n" << record;
    ExpectPennyKs(KelTest::ReadFile("k.csv"));
    const std::vector<std::string> outputs = Outputs();
    ASSERT_GE(outputs.size(), 4u);  // penny.fdb and saved.fdb at least
    fs::create_directory("first");
    for (const std::string& name : outputs) fs::rename(name, "first/" + name);

    // The record played in batch, in the same folder.
    const int code = here.Batch(record, "record.kcl");
    ASSERT_EQ(code, 0) << record << "\n" << KelTest::ReadFile("out.txt");
    for (const std::string& name : outputs) {
        ASSERT_TRUE(fs::exists(name)) << name;
        const std::string first = KelTest::ReadFile("first/" + name), again = KelTest::ReadFile(name);
        if (fs::path(name).extension() == ".fdb")
            EXPECT_EQ(KelTest::FdbDifferenceButDate(again, first), "") << name;
        else
            EXPECT_EQ(again, first) << name;
    }

    // The record played again through the program's commands, recording: the same record. The
    // core goes before the Python form runs, as a program's end would: a session holds the case
    // it saved.
    {
        KCore::KELCore core;
        std::ostringstream* replayed = KelTest::RecordCommands(core);
        {
            KclCommandTable table;
            BuildCommandTable(&core, nullptr, table, 0, nullptr);
            std::ofstream closedLog;
            KclPlayback engine(&table, &closedLog, &core);
            std::istringstream in(record);
            const KclFatalHandlerScope stopHere(&KclStopPlayback);
            try {
                EXPECT_TRUE(engine.Run(in, "record.kcl"));
            } catch (const KclPlaybackStopped& stopped) {
                ADD_FAILURE() << "the replay stopped with status " << stopped.status;
            }
        }
        EXPECT_EQ(replayed->str(), record);
    }

    // The Python form, in the same folder with the batch run's outputs moved aside too.
    const std::string script = PennyScript(run.python);
    ASSERT_FALSE(script.empty()) << run.python;
    KelTest::WriteFile("penny.py", script);
    fs::create_directory("batch");
    for (const std::string& name : outputs) fs::rename(name, "batch/" + name);
    std::vector<std::string> environment = {"HOME=" + here.Path(), "USERPROFILE=" + here.Path(), "OMP_NUM_THREADS=1",
                                            "PYTHONPATH=" KEL_PYKEL_DIR, "PYTHONDONTWRITEBYTECODE=1"};
    // The interpreter is not instrumented: a sanitized module needs the runtimes loaded first.
    if (std::string(KEL_PYTHON_PRELOAD).size() > 0) {
        environment.push_back("LD_PRELOAD=" KEL_PYTHON_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "penny.py"}, here.Path(), "python_out.txt", environment);
    ASSERT_EQ(status, 0) << script << "\n" << KelTest::ReadFile("python_out.txt");
    EXPECT_TRUE(Has(KelTest::ReadFile("python_out.txt"), "penny checks passed")) << KelTest::ReadFile("python_out.txt");
    EXPECT_FALSE(fs::exists("run.status"));
    for (const std::string& name : outputs) {
        if (name == "run.status") continue;
        ASSERT_TRUE(fs::exists(name)) << name << "\n" << KelTest::ReadFile("python_out.txt");
        const std::string first = KelTest::ReadFile("first/" + name), again = KelTest::ReadFile(name);
        if (fs::path(name).extension() == ".fdb")
            EXPECT_EQ(KelTest::FdbDifferenceButDate(again, first), "") << name;
        else
            EXPECT_EQ(again, first) << name;
    }
}

// Statements that cannot run. Each ends the run with its status and its box, exactly
// as typed, on standard error and in the log, and nothing after it runs: the next statement's
// echo is not in the log.
TEST(ScriptAcceptance, ErrorExitsEndTheRunWithTheirBox)
{
    struct Case {
        const char* what;
        std::string statement;
        int code;
        std::vector<std::string> box;
        const char* status;
    };
    const std::string open = "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n";
    const Case cases[] = {
        {"a global model without a merge tolerance",
         open + "RunAnalysis(model_type=ABAQUS, file_name='penny.inp', global_model='global.inp')\n", 3,
         {"Parameter Error: ", "    merge_tol not specified"}, "ERROR_PARAMETER"},
        // Refused at its parameter: the box shows the statement under its lines, with a caret.
        {"a model type in lower case", "OpenMeshModel(model_type=ansys, file_name='block.inp')\n", 3,
         {"Parameter Error: ", "    model_type: ansys",
          "    model_type takes one of: UNKNOWN, FDB, ANSYS, ABAQUS, NASTRAN, OXBOLT, SIERRA", ""},
         "ERROR_PARAMETER"},
        {"an include that cannot be opened", "Include(file_name='missing.kcl')\n", 1,
         {"IncludeFile Error: ", "   Cannot open file (missing.kcl)"}, "ERROR_FILE_NAME"},
        {"three flaws and two crack types",
         open + "InsertMultParamFlaw(flaw_type=[CRACK, CRACK, CRACK], crack_type=[ELLIPSE, ELLIPSE],\n"
                "    flaw_params=[[1, 1], [1, 1], [1, 1]], translation=[[0, 0, -5], [0, 0, 0], [0, 0, 5]],\n"
                "    temp_radius=0.25)\n",
         3, {"Parameter Error: "}, "ERROR_PARAMETER"},
    };
    const std::string after = "SetStatusFile(file_name='after.status')\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseFolder here;
        EXPECT_EQ(here.Batch("SetStatusFile(file_name='run.status')\n" + c.statement + after), c.code);
        const std::string out = KelTest::ReadFile("out.txt");
        const std::string log = KelTest::ReadFile("playback.log");
        std::vector<std::string> lines = c.box;
        if (lines.size() == 1) {
            // The crack-type refusal: its detail line, whatever its words, names crack_type.
            const std::string head = kRule + lines[0] + "\n";
            const std::size_t at = log.find(head);
            ASSERT_NE(at, std::string::npos) << log;
            const std::size_t detail = at + head.size();
            const std::size_t lineEnd = log.find('\n', detail);
            ASSERT_NE(lineEnd, std::string::npos) << log;
            const std::string line = log.substr(detail, lineEnd - detail);
            EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
            EXPECT_TRUE(Has(line, "crack_type")) << line;
            lines.push_back(line);
        }
        // A box ending in an empty line goes on with the statement's place under a "-" rule.
        const bool atParameter = lines.back().empty();
        std::string box = kRule;
        for (const std::string& line : lines) box += line + "\n";
        box += atParameter ? std::string(77, '-') + "\n" : kRule + "\n";
        EXPECT_TRUE(Has(out, box)) << out;
        EXPECT_TRUE(Has(log, box)) << log;
        // The box is the last the log holds: nothing ran after the failing statement.
        if (atParameter) {
            EXPECT_EQ(log.find(kRule, log.rfind(box) + box.size()) + kRule.size() + 1, log.size()) << log;
        } else {
            EXPECT_EQ(log.size() - log.rfind(box), box.size()) << log;
        }
        EXPECT_FALSE(Has(log, "after.status")) << log;
        EXPECT_FALSE(fs::exists("after.status"));
        std::string status = std::string(c.status) + "\n";
        for (const std::string& line : lines)
            if (!line.empty()) status += line + "\n";
        EXPECT_EQ(KelTest::ReadFile("run.status"), status);
    }
}

// The shared penny run's saved database, mesh and results in a case folder, so that a record
// can start from the solved penny without a solve of its own.
void CopySolvedPenny(const std::string& run)
{
    for (const char* name : {"saved.fdb", "saved.inp", "penny.dtp"}) fs::copy_file(run + name, name);
}

const char* const kOpenSolvedPenny =
    "SetStatusFile(file_name='run.status')\n"
    "OpenFdbModel(file_name='saved.fdb', mesh_file='saved.inp', resp_file='penny.dtp')\n"
    "ComputeSif()\n";

// What the user is told when a statement names what the model or the hook file does not have:
// a load step beyond the model's, a substep its load step lacks, a crack step beyond the
// history's, a crack face traction past the end of the list, a hook the flags ask for that the
// file does not define.
// Each ends the run with its status and its box, exactly as given, naming the value and what
// there is.
TEST(ScriptAcceptance, ALoadStepOrAHookThatIsNotThereEndsTheRunWithItsBox)
{
    int code = 0;
    const std::string run = SharedPennyRun(code);
    ASSERT_EQ(code, 0);
    struct Case {
        const char* what;
        const char* statement;
        std::vector<std::string> box;
    };
    const Case cases[] = {
        {"a load step the one-step model lacks", "WriteSif(file_name='k5.csv', load_step=5, flags=[COMMA, KI])\n",
         {"Error: ", "No such load step (load_step = 5; the model has one load step)"}},
        {"a load step below the first", "WriteCOD(file_name='c0.csv', load_step=0, flags=[COMMA, COD])\n",
         {"Error: ", "No such load step (load_step = 0; the model has one load step)"}},
        {"a substep the load step lacks", "WriteSif(file_name='k5.csv', load_substep=2, flags=[COMMA, KI])\n",
         {"Error: ", "No such load substep (load_substep = 2; load step 1 has no numbered substeps)"}},
        {"a crack step the history lacks", "WriteSif(file_name='k5.csv', crack_step=1, flags=[COMMA, KI])\n",
         {"Error: ", "No such crack step (crack_step = 1; the history has one crack step: only 0 (or -1))"}},
        {"a traction past the end of the empty list", "CrackTractConst(index=1, pressure=100, load_case=2)\n",
         {"Error: ", "Bad crack face traction item index: index = 1; the list has no crack face tractions: index 0 "
                     "adds the first"}},
        {"a hook the file does not define",
         "SetUserExtensionsFile(file_name='hooks.py', flags=[USER_START_STEP, USER_END_STEP])\n",
         {"Error: ", "User extension python error: on_end_step is not defined in hooks.py"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseFolder here;
        CopySolvedPenny(run);
        KelTest::WriteFile("hooks.py", "def on_start_step():\n    pass\n");
        EXPECT_EQ(here.Batch(std::string(kOpenSolvedPenny) + c.statement + "SetStatusFile(file_name='after.status')\n"),
                  5);
        std::string box = kRule;
        for (const std::string& line : c.box) box += line + "\n";
        box += kRule + "\n";
        const std::string out = KelTest::ReadFile("out.txt");
        EXPECT_TRUE(Has(out, box)) << out;
        EXPECT_FALSE(fs::exists("after.status"));
        EXPECT_FALSE(fs::exists("k5.csv"));
        EXPECT_FALSE(fs::exists("c0.csv"));
    }
}

// A hook that raises during growth: the run does not end as a success, and the batch log gives
// the user Python's own account (the traceback down to the hook's line, the exception's type and
// message), not an unknown exception.
TEST(ScriptAcceptance, AHookThatRaisesReachesTheUserWithItsTraceback)
{
    int code = 0;
    const std::string run = SharedPennyRun(code);
    ASSERT_EQ(code, 0);
    CaseFolder here;
    CopySolvedPenny(run);
    KelTest::WriteFile("hooks.py", "def on_start_step():\n"
                                   "    raise ValueError('no K for step %d' % GetCrackStepNum())\n");
    const int status = here.Batch(std::string(kOpenSolvedPenny) +
                                  "SetUserExtensionsFile(file_name='hooks.py', flags=[USER_START_STEP])\n"
                                  "ComputeGrowthParams(load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS],\n"
                                  "    fcg_model_props=[1e-12, 3, 0, 100000], median_step=0.2)\n");
    EXPECT_EQ(status, 5);
    const std::string account = "User extension python error: Traceback (most recent call last):\n"
                                "  File \"hooks.py\", line 2, in on_start_step\n"
                                "    raise ValueError('no K for step %d' % GetCrackStepNum())\n"
                                "ValueError: no K for step 0";
    const std::string out = KelTest::ReadFile("out.txt");
    EXPECT_TRUE(Has(out, account)) << out;
    EXPECT_FALSE(Has(out, "nknown exception")) << out;
    EXPECT_EQ(KelTest::ReadFile("run.status").rfind("ERROR_STATUS\n", 0), 0u) << KelTest::ReadFile("run.status");
}

// The session record of a command whose file name holds quotes plays back in batch: the name is
// recorded so that the language reads it back, and the file it names is the one opened (its
// import writes its own path).
TEST(ScriptAcceptance, ARecordedFileNameWithQuotesPlaysBack)
{
    CaseFolder here;
    const std::string name = "it's \"odd\" hooks.py";
    KelTest::WriteFile(name, "open('imported.txt', 'w').write(__file__)\n"
                             "def on_end_step():\n"
                             "    pass\n");
    {
        KCore::KELCore core;
        core.StartSessionRecord(std::make_unique<std::ofstream>("rec.kcl"), "");
        core.SetUserExtensionsFile(name.c_str(), {KCore::KELCore::USER_END_STEP}, false);
        core.StopSessionRecord();
    }
    const std::string record = KelTest::ReadFile("rec.kcl");
    ASSERT_TRUE(Has(record, "file_name=\"it's \\\"odd\\\" hooks.py\"")) << record;
    EXPECT_EQ(here.Batch(record, "played.kcl"), 0) << KelTest::ReadFile("out.txt");
    EXPECT_EQ(KelTest::ReadFile("imported.txt"), name);
#ifdef KEL_KELVANE_EXE
    // And as "kelvane -b" plays it.
    fs::remove("imported.txt");
    EXPECT_EQ(KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "played.kcl"}, here.Path(), "kelvane_out.txt",
                                  {"HOME=" + here.Path(), "USERPROFILE=" + here.Path()}),
              0)
        << KelTest::ReadFile("kelvane_out.txt");
    EXPECT_EQ(KelTest::ReadFile("imported.txt"), name);
#endif
}

// The same on the Python road: the scripting module raises the core's error as a Python
// exception (a RuntimeError) whose text is the batch box's: a hook the file does not define, a
// hook that raises (its traceback and exception), a load step the model does not have.
TEST(ScriptAcceptance, OnThePythonRoadTheSameErrorsAreRaised)
{
    int code = 0;
    const std::string run = SharedPennyRun(code);
    ASSERT_EQ(code, 0);
    CaseFolder here;
    CopySolvedPenny(run);
    KelTest::WriteFile("hooks.py", "def on_start_step():\n    pass\n");
    KelTest::WriteFile("init_hooks.py", "def on_initialize():\n    raise ValueError('no start')\n");
    KelTest::WriteFile("errors.py",
                       "import PyKEL\n"
                       "kel = PyKEL.KELApp()\n"
                       "kel.OpenFdbModel(file_name='saved.fdb', mesh_file='saved.inp', resp_file='penny.dtp')\n"
                       "kel.ComputeSif()\n"
                       "calls = [\n"
                       "    lambda: kel.SetUserExtensionsFile(file_name='hooks.py', flags=['USER_END_STEP']),\n"
                       "    lambda: kel.SetUserExtensionsFile(file_name='init_hooks.py', flags=['USER_INITIALIZE']),\n"
                       "    lambda: kel.WriteSif(file_name='k5.csv', load_step=5, flags=['COMMA', 'KI']),\n"
                       "    lambda: kel.WriteSif(file_name='k5.csv', load_substep=2, flags=['COMMA', 'KI']),\n"
                       "    lambda: kel.WriteSif(file_name='k5.csv', crack_step=1, flags=['COMMA', 'KI']),\n"
                       "    lambda: kel.CrackTractConst(index=1, pressure=100, load_case=2),\n"
                       "]\n"
                       "with open('raised.txt', 'w') as out:\n"
                       "    for call in calls:\n"
                       "        try:\n"
                       "            call()\n"
                       "            out.write('no error\\n=====\\n')\n"
                       "        except RuntimeError as e:\n"
                       "            out.write(str(e) + '\\n=====\\n')\n");
    std::vector<std::string> environment = {"HOME=" + here.Path(), "USERPROFILE=" + here.Path(), "OMP_NUM_THREADS=1",
                                            "PYTHONPATH=" KEL_PYKEL_DIR, "PYTHONDONTWRITEBYTECODE=1"};
    if (std::string(KEL_PYTHON_PRELOAD).size() > 0) {
        environment.push_back("LD_PRELOAD=" KEL_PYTHON_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "errors.py"}, here.Path(), "python_out.txt", environment);
    ASSERT_EQ(status, 0) << KelTest::ReadFile("python_out.txt");
    EXPECT_EQ(KelTest::ReadFile("raised.txt"),
              "User extension python error: on_end_step is not defined in hooks.py\n=====\n"
              "User extension python error: Traceback (most recent call last):\n"
              "  File \"init_hooks.py\", line 2, in on_initialize\n"
              "    raise ValueError('no start')\n"
              "ValueError: no start\n=====\n"
              "No such load step (load_step = 5; the model has one load step)\n=====\n"
              "No such load substep (load_substep = 2; load step 1 has no numbered substeps)\n=====\n"
              "No such crack step (crack_step = 1; the history has one crack step: only 0 (or -1))\n=====\n"
              "Bad crack face traction item index: index = 1; the list has no crack face tractions: index 0 adds "
              "the first\n=====\n")
        << KelTest::ReadFile("python_out.txt");
    EXPECT_FALSE(fs::exists("k5.csv"));
}

}  // namespace
