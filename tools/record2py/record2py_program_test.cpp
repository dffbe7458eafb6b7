// The built program run from its argument vector, and CPython (python3, an outside program) as
// the judge of what it writes: the exit statuses and messages, the values CPython reads from the
// scripts, mutated records, and the agreement of a record played by "kelvane -b" with its
// script run by python3 with PyKEL.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/mutate.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"
#include "tools/record2py/python_literal.hpp"
#include "tools/record2py/record_converter.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "\nimport logging\nimport PyKEL\n\n"
                                "logging.basicConfig(level=logging.INFO, format=\"%(message)s\")\n\n"
                                "kel = PyKEL.KELApp()\n\n";

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `args` in `workDir` (when not empty) with `environment` put over this process's, its
// standard output and error kept apart.
Finished Spawn(const std::vector<std::string>& args, const std::string& workDir = std::string(),
             const std::vector<std::string>& environment = {})
{
    static int serial = 0;
    const std::string dir = KelTest::TempDir("record2py_runs");
    const std::string outFile = dir + "/out" + std::to_string(serial), errFile = dir + "/err" + std::to_string(serial);
    ++serial;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& given : environment)
            replaced = replaced || given.substr(0, given.find('=')) == entry.substr(0, entry.find('='));
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    Finished f;
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return f;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) f.status = WEXITSTATUS(status);
    f.out = KelTest::ReadFile(outFile);
    f.err = KelTest::ReadFile(errFile);
    return f;
}

std::string Box(const std::string& message, const std::string& details)
{
    const std::string heavy(77, '='), light(77, '-');
    return heavy + "\n" + message + "\n\n" + light + "\n" + details + heavy + "\n\n";
}

// The hex of the UTF-8 bytes, as the judge shows a string.
std::string S(const std::string& value)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string out = "s";
    for (const unsigned char c : value) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// What CPython reads from a script: one line per call (see the judge), or the reason it failed.
Finished Judge(const std::vector<std::string>& scripts)
{
    std::vector<std::string> args = {KEL_PYTHON3, KelTest::TestData("record2py/judge.py")};
    args.insert(args.end(), scripts.begin(), scripts.end());
    return Spawn(args);
}

std::string Write(const std::string& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

// The record converted by the program, then judged: the calls CPython reads.
struct Judged {
    Finished conversion;
    Finished judge;
};

Judged ConvertAndJudge(const std::string& record)
{
    static int serial = 0;
    const std::string dir = KelTest::TempDir("record2py_judged");
    const std::string name = "case" + std::to_string(serial++);
    Judged j;
    j.conversion = Spawn({RECORD2PY_EXE, Write(dir, name + ".kcl", record)});
    j.judge = Judge({Write(dir, name + ".py", j.conversion.out)});
    return j;
}

// True when `err` is nothing but error boxes, each written once; `count` of them.
bool OnlyBoxesOnce(const std::string& err, int& count)
{
    const std::string heavy(77, '='), light(77, '-');
    count = 0;
    std::size_t at = 0;
    while (at < err.size()) {
        // One box: heavy rule, messages, empty line, light rule, details, heavy rule, empty line.
        if (err.compare(at, heavy.size() + 1, heavy + "\n") != 0) return false;
        const std::size_t middle = err.find("\n\n" + light + "\n", at);
        if (middle == std::string::npos) return false;
        const std::size_t end = err.find("\n" + heavy + "\n\n", middle + light.size() + 2);
        if (end == std::string::npos) return false;
        at = end + heavy.size() + 3;
        ++count;
    }
    return true;
}

TEST(Record2PyProgram, WithoutAnArgumentItPrintsTheUsageAndExitsOne)
{
    const Finished f = Spawn({RECORD2PY_EXE});
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err, std::string("Usage: \n    ") + RECORD2PY_EXE + " <record file>\n");
    EXPECT_EQ(f.out, "");
}

// A help word prints the usage on standard output and exits 0; a record of that name is read
// when given by a path.
TEST(Record2PyProgram, HelpPrintsTheUsageAndExitsZero)
{
    for (const char* word : {"--help", "-h", "-help"}) {
        SCOPED_TRACE(word);
        const Finished f = Spawn({RECORD2PY_EXE, word});
        EXPECT_EQ(f.status, 0);
        EXPECT_EQ(f.out.rfind(std::string("Usage: \n    ") + RECORD2PY_EXE + " <record file>\n", 0), 0u) << f.out;
        EXPECT_NE(f.out.find("Exit status 0"), std::string::npos) << f.out;
        EXPECT_EQ(f.err, "");
    }
    const std::string dir = KelTest::TempDir("record2py_help_named");
    KelTest::WriteFile(dir + "/--help", "WriteSif(file_name='named.csv')\n");
    const Finished named = Spawn({RECORD2PY_EXE, dir + "/--help"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("named.csv"), std::string::npos) << named.out;
}

TEST(Record2PyProgram, ARecordThatCannotBeReadGivesTheFileErrorBoxAndExitsOne)
{
    const std::string dir = KelTest::TempDir("record2py_unreadable");
    fs::create_directory(dir + "/folder.kcl");
    for (const std::string& path : {dir + "/missing.kcl", dir + "/folder.kcl"}) {
        const Finished f = Spawn({RECORD2PY_EXE, path});
        EXPECT_EQ(f.status, 1) << path;
        const std::string box = Box("File Error: \n    Cannot open file (" + path + ")", "");
        EXPECT_EQ(f.err, box) << path;
        EXPECT_EQ(f.out, "") << path;
    }
}

TEST(Record2PyProgram, ASyntaxErrorInTheMiddleIsBoxedOnceTheScriptStopsThereAndItExitsTwo)
{
    const Judged j = ConvertAndJudge("CloseModel(a=1)\nBroken(a=1 b=2)\nComputeSif(c=[1, 2])\n");
    EXPECT_EQ(j.conversion.status, 2);
    int boxes = 0;
    EXPECT_TRUE(OnlyBoxesOnce(j.conversion.err, boxes)) << j.conversion.err;
    EXPECT_EQ(boxes, 1);
    EXPECT_NE(j.conversion.err.find("Parse Error: \n    Expecting \",\" or \")\" : b\n"), std::string::npos);
    EXPECT_EQ(j.judge.status, 0) << j.judge.err;
    ASSERT_EQ(j.judge.out.rfind("CloseModel(a=i1)\nSystemExit(", 0), 0u) << j.judge.out;
    const std::string after = ")\nComputeSif(c=[i1,i2])\n";
    EXPECT_TRUE(j.judge.out.ends_with(after)) << j.judge.out;
    // The stop line names the record and the line of the statement that does not parse.
    EXPECT_NE(j.judge.out.find(S(".kcl, line 2: the statement there does not parse (Expecting \",\" or \")\" : b); "
                                 "the script stops here").substr(1)),
              std::string::npos)
        << j.judge.out;
}

// The README's two lines, record2py's script to a file and python3 running it, on a record whose
// second and third statements do not parse: python3 ends at the first of them with status 4 (the
// batch road's for the same record) and the record's file and line on standard error, after the
// progress lines of the statement that ran.
TEST(Record2PyProgram, TheScriptOfARecordWithAParseErrorExitsNonZeroAtThatStatement)
{
    const std::string dir = KelTest::TempDir("record2py_stops");
    const std::string record =
        Write(dir, "r.kcl", "SetDisplayUnits(model_length=MM)\nSetUnits(model_length=MM,\n   model_stress MPA)\n"
                            "SetDisplayUnits(model_length=[)\n");
    const Finished converted = Spawn({RECORD2PY_EXE, "r.kcl"}, dir);
    EXPECT_EQ(converted.status, 2) << converted.err;
    const std::string script = Write(dir, "r.py", converted.out);
    std::vector<std::string> environment = {"HOME=" + dir, "PYTHONPATH=" KEL_PYTHON_DIR, "PYTHONDONTWRITEBYTECODE=1"};
    if (std::string(KEL_PYTHON_PRELOAD) != "") {
        environment.push_back("LD_PRELOAD=" KEL_PYTHON_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    const Finished ran = Spawn({KEL_PYTHON3, script}, dir, environment);
    // The batch road's status for a statement that does not parse.
    EXPECT_EQ(ran.status, 4) << ran.err;
    // The first statement ran (its progress line on the script's logging), then the stop.
    EXPECT_EQ(ran.err, "Set Display Units\n"
                       "r.kcl, line 2: the statement there does not parse (Expecting an \"=\" sign: MPA); the "
                       "script stops here\n");
}

TEST(Record2PyProgram, CPythonReadsTheRecordFormsAsTheRecordMeansThem)
{
    const Judged j = ConvertAndJudge(
        "# step 2\n"
        "WriteSif()\n"
        "InsertParamFlaw(flaw_type=ELLIPSE, a=true, b=TRUE, c=True, d=false, e=False, f=FALSE, g=[true, FALSE])\n"
        "SetGrowthParams(s=[a, b], n=[1, 2.5], m=[[1,2],[3,4]], p='C:/cases/model.cdb', q=None, e=[])\n");
    EXPECT_EQ(j.conversion.status, 0) << j.conversion.err;
    EXPECT_EQ(j.conversion.err, "");
    ASSERT_EQ(j.judge.status, 0) << j.judge.err;
    EXPECT_EQ(j.judge.out, "WriteSif()\n"
                           "InsertParamFlaw(flaw_type=" + S("ELLIPSE") +
                               ",a=True,b=True,c=True,d=False,e=False,f=False,g=[True,False])\n"
                               "SetGrowthParams(s=[" + S("a") + "," + S("b") + "],n=[i1,f2.5],m=[[i1,i2],[i3,i4]],p=" +
                               S("C:/cases/model.cdb") + ",q=None,e=[])\n");
    // The hand-written lines of the script itself.
    EXPECT_NE(j.conversion.out.find("# step 2\n\n\nkel.WriteSif()\nkel.InsertParamFlaw(\n    flaw_type=\"ELLIPSE\",\n"),
              std::string::npos);
}

TEST(Record2PyProgram, AnEmptyRecordGivesExactlyTheHeaderLines)
{
    const Judged j = ConvertAndJudge("");
    EXPECT_EQ(j.conversion.status, 0);
    EXPECT_EQ(j.conversion.out, kHeader);
    EXPECT_EQ(j.judge.status, 0) << j.judge.err;
    EXPECT_EQ(j.judge.out, "");
}

// A record cannot smuggle Python into the script: the quote the parser keeps escaped stays
// inside the string, which holds exactly what the record's value means.
TEST(Record2PyProgram, AnInjectedCallStaysOneStringLiteral)
{
    const Judged j = ConvertAndJudge("WriteSif(p=\"x\\\", q=__import__('os').system('id'), r=1)#\\\"\")\n");
    EXPECT_EQ(j.conversion.status, 0) << j.conversion.err;
    ASSERT_EQ(j.judge.status, 0) << j.judge.err << j.conversion.out;
    EXPECT_EQ(j.judge.out, "WriteSif(p=" + S("x\", q=__import__('os').system('id'), r=1)#\"") + ")\n");
}

TEST(Record2PyProgram, QuotesBackslashesLineEndsTabsAndAccentsKeepTheirValues)
{
    // The record's forms: \" \' \n \r \t escapes in double quotes, a raw accent, the quote of
    // the other kind inside single quotes, and a backslash in a single-quoted path, which the
    // parser turns into "/".
    const Judged j = ConvertAndJudge(
        "WriteSif(a=\"it's\", b=\"say \\\"hi\\\"\", c=\"l1\\nl2\\rl3\\tt\", d=\"caf\xc3\xa9\", e='a \"b\" c', "
        "f='C:\\dir\\file', g=[[\"x,\\\"y\", 'z:w']], h=[[\"\\t\"], ['\xc3\xa9']])\n");
    EXPECT_EQ(j.conversion.status, 0) << j.conversion.err;
    ASSERT_EQ(j.judge.status, 0) << j.judge.err << j.conversion.out;
    EXPECT_EQ(j.judge.out, "WriteSif(a=" + S("it's") + ",b=" + S("say \"hi\"") + ",c=" + S("l1\nl2\rl3\tt") +
                               ",d=" + S("caf\xc3\xa9") + ",e=" + S("a \"b\" c") + ",f=" + S("C:/dir/file") +
                               ",g=[[" + S("x,\"y") + "," + S("z:w") + "]],h=[[" + S("\t") + "],[" +
                               S("\xc3\xa9") + "]])\n");
}

// The encoder alone against CPython for every kind of character: each control, both quotes,
// the backslash, DEL, the C1 controls, the Unicode line ends and characters of two, three and
// four bytes, in both quote styles.
TEST(Record2PyProgram, CPythonReadsEveryStringLiteralBackToItsText)
{
    std::vector<std::string> texts;
    for (int c = 1; c < 0x80; ++c) texts.emplace_back(1, static_cast<char>(c));
    for (const char* t : {"\xc2\x80", "\xc2\x85", "\xc2\x9f", "\xc2\xa0", "\xc3\xa9", "\xe2\x80\xa8", "\xe2\x80\xa9",
                          "\xef\xbb\xbf", "\xf0\x9f\x98\x80", "\\\"", "\\'", "'''", "\"\"\"", "\\\n\\", "a\\"})
        texts.emplace_back(t);
    std::string script = kHeader, expected;
    for (const std::string& t : texts) {
        script += "kel.Cmd(d=" + Record2Py::PythonString(t) + ", s=" + Record2Py::PythonString(t, '\'') + ")\n";
        expected += "Cmd(d=" + S(t) + ",s=" + S(t) + ")\n";
    }
    const std::string dir = KelTest::TempDir("record2py_strings");
    const Finished f = Judge({Write(dir, "strings.py", script)});
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.out, expected);
}

// Mutated and truncated records end in boxes and statuses, never in a crash, a hang or a script
// CPython cannot read.
TEST(Record2PyProgram, MutatedRecordsEndInBoxesAndScriptsCPythonReads)
{
    const std::string record = KelTest::ReadFile(KelTest::TestData("record2py/session.kcl"));
    {
        // Unharmed, the record converts whole but for its SetStatusFile, a command the
        // scripting module does not have.
        std::istringstream in(record);
        std::ostringstream out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Record2Py::ConvertRecordFile(in, out, "kel", ""), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("The scripting module has no command (SetStatusFile)"),
                  std::string::npos);
    }
    std::vector<KelTest::Mutation> cases = KelTest::Mutations(record, 300, 2027);
    for (KelTest::Mutation& cut : KelTest::Cuts(record)) cases.push_back(std::move(cut));
    const std::string dir = KelTest::TempDir("record2py_mutated");
    std::vector<std::string> scripts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::istringstream in(cases[i].text);
        std::ostringstream out;
        testing::internal::CaptureStderr();
        const int dropped = Record2Py::ConvertRecordFile(in, out, "kel", "");
        const std::string err = testing::internal::GetCapturedStderr();
        int boxes = 0;
        EXPECT_TRUE(OnlyBoxesOnce(err, boxes)) << cases[i].what;
        EXPECT_EQ(boxes, dropped) << cases[i].what;
        EXPECT_EQ(out.str().rfind(kHeader, 0), 0u) << cases[i].what;
        scripts.push_back(Write(dir, "m" + std::to_string(i) + ".py", out.str()));
    }
    const Finished f = Judge(scripts);
    EXPECT_EQ(f.status, 0) << f.err;

    // The files every reader of outside files must end cleanly, through the program.
    for (const KelTest::BadInput& bad : KelTest::BadInputFiles(dir, "record.kcl", record)) {
        const Finished run = Spawn({RECORD2PY_EXE, bad.path});
        int boxes = 0;
        EXPECT_TRUE(OnlyBoxesOnce(run.err, boxes)) << bad.what;
        if (fs::is_directory(bad.path)) {
            EXPECT_EQ(run.status, 1) << bad.what;
            EXPECT_EQ(run.out, "") << bad.what;
            continue;
        }
        EXPECT_EQ(run.status, boxes > 0 ? 2 : 0) << bad.what;
        EXPECT_EQ(run.out.rfind(kHeader, 0), 0u) << bad.what;
        const Finished judged = Judge({Write(dir, "bad.py", run.out)});
        EXPECT_EQ(judged.status, 0) << bad.what << "\n" << judged.err;
    }
}

// A record played two ways in two fresh folders, each holding the block model in `modelFolder`
// (a folder of the case, "." for the case itself) and `files` (name, text; "record.kcl" is
// played): by "kelvane -b record.kcl", and converted by record2py there and run by python3 with
// PyKEL. Fails the test when a road does not end in success; answers the two folders.
struct TwoRoads {
    std::string batch;
    std::string python;
};

TwoRoads PlayBothRoads(const std::string& tag, const std::string& modelFolder,
                       const std::vector<std::pair<std::string, std::string>>& files)
{
    const std::string root = KelTest::TempDir(tag);
    const TwoRoads roads{root + "/batch", root + "/python"};
    for (const std::string& folder : {roads.batch, roads.python}) {
        fs::create_directories(folder + "/" + modelFolder);
        fs::copy_file(KelTest::TestData("demo/block_hex20.inp"), folder + "/" + modelFolder + "/block_hex20.inp");
        for (const auto& [name, text] : files) {
            fs::create_directories(fs::path(folder + "/" + name).parent_path());
            Write(folder, name, text);
        }
    }
    const Finished played =
        Spawn({KELVANE_EXE, "-b", "record.kcl"}, roads.batch, {"HOME=" + roads.batch, "OMP_NUM_THREADS=1"});
    EXPECT_EQ(played.status, 0) << played.out << played.err;

    const Finished converted = Spawn({RECORD2PY_EXE, "record.kcl"}, roads.python);
    EXPECT_EQ(converted.status, 0) << converted.err;
    Write(roads.python, "record.py", converted.out);
    std::vector<std::string> environment = {"HOME=" + roads.python, "PYTHONPATH=" KEL_PYTHON_DIR,
                                            "PYTHONDONTWRITEBYTECODE=1", "OMP_NUM_THREADS=1"};
    if (std::string(KEL_PYTHON_PRELOAD) != "") {
        // The interpreter is not instrumented: the sanitizer runtimes come first.
        environment.push_back("LD_PRELOAD=" KEL_PYTHON_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    const Finished ran = Spawn({KEL_PYTHON3, "record.py"}, roads.python, environment);
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err << converted.out;
    return roads;
}

// The databases the two roads wrote in `folder` of their cases: the same names, and the same
// bytes but for the date of their history summary.
void ExpectTheSameDatabases(const TwoRoads& roads, const std::string& folder)
{
    const auto databases = [](const std::string& dir) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".fdb") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::string batch = roads.batch + "/" + folder, python = roads.python + "/" + folder;
    const std::vector<std::string> names = databases(batch);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(databases(python), names);
    for (const std::string& name : names) {
        const std::string fromBatch = KelTest::ReadFile(batch + "/" + name);
        const std::string fromPython = KelTest::ReadFile(python + "/" + name);
        EXPECT_NE(fromBatch.find("DATE_TIME: "), std::string::npos) << name;
        EXPECT_EQ(KelTest::FdbDifferenceButDate(fromPython, fromBatch), "") << name;
    }
}

TEST(Record2PyProgram, BatchAndPythonWriteTheSameDatabase)
{
    const TwoRoads roads = PlayBothRoads(
        "record2py_agree", ".",
        {{"record.kcl",
          "OpenMeshModel(model_type=ABAQUS, file_name='block_hex20.inp')\n"
          "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2, 2], temp_radius=0.5)\n"
          "SaveFdbModel(file_name='penny.fdb', mesh_file_name='penny.inp', rslt_file_name='penny.dtp', "
          "analysis_code=ABAQUS)\n"}});
    ExpectTheSameDatabases(roads, ".");
}

// Included records played by the batch program and their conversion run by Python insert the
// same flaw into the same model: the included files are found in the directory the record moved
// to, nested ones from there and not from the including file's folder.
TEST(Record2PyProgram, IncludedRecordsPlayTheSameOnBothRoads)
{
    const TwoRoads roads = PlayBothRoads(
        "record2py_agree_include", "case",
        {{"record.kcl", "SetWorkingDirectory(directory='case')\nInclude(flags=[NATIVE], file_name='parts/model.kcl')\n"
                        "SaveFdbModel(file_name='penny.fdb', mesh_file_name='penny.inp', rslt_file_name='penny.dtp', "
                        "analysis_code=ABAQUS)\n"},
         {"case/parts/model.kcl", "# the block\nOpenMeshModel(model_type=ABAQUS, file_name='block_hex20.inp')\n"
                                  "Include(file_name='flaw.kcl')\n"},
         {"case/flaw.kcl", "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2, 1.5], temp_radius=0.5)\n"},
         {"case/parts/flaw.kcl", "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[1, 1], temp_radius=0.25)\n"}});
    ExpectTheSameDatabases(roads, "case");
    // The script plays the flaw of case/flaw.kcl, as the batch program does.
    const std::string script = KelTest::ReadFile(roads.python + "/record.py");
    EXPECT_NE(script.find("flaw_params=[2,1.5]"), std::string::npos) << script;
    EXPECT_EQ(script.find("flaw_params=[1,1]"), std::string::npos) << script;
}

}  // namespace
