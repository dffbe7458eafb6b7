// A rerun of the last good case whose analysis code fails without a word of its own, as a new user
// meets it: the ABAQUS stand-in's job ends with status 1 before it writes anything (a licence
// that cannot be had), its command returns 0 at once (a job started without -interactive is
// queued), or it writes a data file that stops before its completion line. The last good case is
// the batch road's (the fixture demo_road_batch) with every file its run left beside the deck, the
// data file and the solver's results among them, copied into a fresh folder per row; no row
// solves. Each rerun must fail naming its cause, and the case must then open with its own K: the
// SIF table of the batch road byte for byte, and the database, deck, results and data file as
// the good run left them, so that no model is ever paired with another run's results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The last good case: its database, deck and results, its SIF table, and the code's data file and
// results (the .frd the stand-in's results script reads) that a rerun must never take for its own.
const char* const kGoodFiles[] = {"roads.fdb", "roads.inp", "roads.dtp", "roads_sif.csv", "roads.dat", "roads.frd"};

// The last good case opened and its table written, no solve.
const char* const kCheckRecord =
    "OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
    "ReadResponse(file_name='roads.dtp')\n"
    "ComputeSif()\n"
    "WriteSif(file_name='check_sif.csv', crack_step=0, load_step=1, flags=[COMMA,KI,KII,KIII,CRD])\n";

// The rerun of the case with the job command `command`, its K computed and saved as a good run's.
std::string RerunRecord(const std::string& command)
{
    return "OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
           "RunAnalysis(model_type=ABAQUS, file_name='roads.fdb', command='" +
           command +
           "')\n"
           "ComputeSif()\n"
           "SaveFdbModel(file_name='roads.fdb', mesh_file_name='roads.inp', rslt_file_name='roads.dtp', "
           "analysis_code=ABAQUS)\n"
           "WriteSif(file_name='rerun_sif.csv', crack_step=0, load_step=1, flags=[COMMA,KI,KII,KIII,CRD])\n";
}

// A fresh folder `failed_reruns/name` holding the last good case and the settings.
fs::path GoodCaseFolder(const std::string& name)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "failed_reruns" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : kGoodFiles) {
        EXPECT_TRUE(fs::is_regular_file(batch / file)) << "the batch road left no " << file;
        fs::copy_file(batch / file, folder / file);
    }
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    std::ofstream(folder / "check.kcl") << kCheckRecord;
    return folder;
}

std::vector<std::string> Environment(const fs::path& folder)
{
    return KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS);
}

// The message of the batch program's error box in `errors`, or "" without one.
std::string ErrorBox(const std::string& errors)
{
    const std::string rule(77, '=');
    const std::size_t at = errors.find(rule + "\nError: \n");
    if (at == std::string::npos) return "";
    const std::size_t from = at + rule.size() + 9;
    const std::size_t to = errors.find("\n" + rule, from);
    return to == std::string::npos ? "" : errors.substr(from, to - from);
}

TEST(FailedRerunRoad, ACodeThatFailsSilentlyFailsTheRunAndTheLastGoodCaseOpensWithItsOwnK)
{
    struct Row {
        const char* what;
        std::string command;
        std::vector<std::string> environment;  // the stand-in's switch
        std::string message;                   // the error box's message
    };
    const std::string interactive = "\"abaqus\" job=roads -interactive -analysis";
    const Row rows[] = {
        {"exit 1 before writing anything",
         interactive,
         {"KEL_STANDIN_EXIT=1"},
         "Error running ABAQUS: no data file roads.dat was written; abaqus ended with status 1"},
        {"returned 0 at once, the job queued",
         "\"abaqus\" job=roads -analysis",
         {},
         "Error running ABAQUS: no data file roads.dat was written; abaqus ended with status 0 before its job "
         "ran: a job started without -interactive is queued, and its command returns at once"},
        {"a data file without its completion line",
         interactive,
         {"KEL_STANDIN_INCOMPLETE=1"},
         "Error running ABAQUS: the data file roads.dat has no ANALYSIS COMPLETE line; abaqus ended with status 0"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path folder = GoodCaseFolder("row_" + std::to_string(index++));
        std::vector<std::string> good;
        for (const char* file : kGoodFiles) good.push_back(KelTest::ReadWholeFile(folder / file));
        ASSERT_FALSE(good[3].empty());
        std::ofstream(folder / "rerun.kcl") << RerunRecord(row.command);
        std::vector<std::string> environment = Environment(folder);
        environment.insert(environment.end(), row.environment.begin(), row.environment.end());
        const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "rerun.kcl"}, folder.string(),
                                               (folder / "rerun.out").string(), environment,
                                               (folder / "rerun.err").string());
        const std::string out = KelTest::ReadWholeFile(folder / "rerun.out");
        const std::string errors = KelTest::ReadWholeFile(folder / "rerun.err");
        EXPECT_EQ(status, 5) << out << errors;
        EXPECT_EQ(ErrorBox(errors), row.message) << errors;
        // The last good case went back whole, its code's files with it, and nothing of the rerun
        // is taken for it.
        EXPECT_NE(errors.find("The run did not finish; the last good run's files are back (roads.fdb, roads.inp, "
                           "roads.dtp, roads.dat, roads.frd)"),
                  std::string::npos)
            << errors;
        EXPECT_FALSE(fs::exists(folder / "rerun_sif.csv"));
        for (std::size_t i = 0; i < good.size(); ++i)
            EXPECT_TRUE(KelTest::ReadWholeFile(folder / kGoodFiles[i]) == good[i])
                << kGoodFiles[i] << " is not the good run's";
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".kel-prev"), std::string::npos) << name;
            EXPECT_EQ(name.find(".kel-unfinished"), std::string::npos) << name;
        }
        // The case opens with its own K.
        const int checked = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "check.kcl"}, folder.string(),
                                                (folder / "check.out").string(), Environment(folder));
        EXPECT_EQ(checked, 0) << KelTest::ReadWholeFile(folder / "check.out");
        EXPECT_EQ(KelTest::ReadWholeFile(folder / "check_sif.csv"), good[3]);
    }
}

}  // namespace
