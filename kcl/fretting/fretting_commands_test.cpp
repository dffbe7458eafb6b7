// The fretting, COD and include commands. What each statement hands the core is read off a core
// that logs the arguments of those operations; the include files play on the engine that runs
// them; a session record of every command made through the core itself, on a hand-made contact
// model, plays back into a record equal to it byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "kcl/fretting/fretting_commands.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "testsupport/core/fretting_contact_model.hpp"
#include "testsupport/kcl/logged_playback.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KelTest::QuietErrors;

using KTools::List;
using KTools::ResultsId;
using KTools::String;

std::string Id(const ResultsId& id) { return "(" + std::to_string(id.first) + "," + std::to_string(id.second) + ")"; }

// A core whose five operations of these commands write their arguments to `calls`, one line a
// call, and do nothing else.
class LoggingCore : public KCore::KELCore {
public:
    void ComputeCOD(double distance, bool atNodes) override
    {
        calls << "COD " << distance << ' ' << atNodes << '\n';
    }
    void FretModelImport(int modelType, const String& fileName, const List<String>& files,
                         const List<ResultsId>& cases, const List<String>& pairs, int option) override
    {
        calls << "Import " << modelType << ' ' << fileName.CStr() << " files";
        for (const String& f : files) calls << ' ' << f.CStr();
        calls << " cases";
        for (const ResultsId& id : cases) calls << ' ' << Id(id);
        calls << " pairs";
        for (const String& p : pairs) calls << ' ' << p.CStr();
        calls << " option " << option << '\n';
    }
    void FretNucleationCycles(int modelType, const KTools::Dict<String, double>& parameters, int averaging,
                              String saveFile, bool addResidual, const KTools::InterpFunc& residual,
                              const String& residualFile, ResultsId maxLoadStep, ResultsId minLoadStep) override
    {
        calls << "Cycles " << modelType << " params";
        // The table's own order is a hash order: the names sorted.
        std::map<std::string, double> sorted;
        for (auto it = parameters.Begin(); it.Valid(); it.Next()) sorted[it.Key().CStr()] = it.Value();
        for (const auto& [name, value] : sorted) calls << ' ' << name << '=' << value;
        calls << " averaging " << averaging << " save '" << saveFile.CStr() << "' residual " << addResidual;
        for (const auto& p : residual.points) calls << " [" << p.first << ',' << p.second << ']';
        calls << " file '" << residualFile.CStr() << "' max " << Id(maxLoadStep) << " min " << Id(minLoadStep) << '\n';
    }
    void FretNucleationDataImport(const String& file, int functionType, int functionId) override
    {
        calls << "Data " << file.CStr() << ' ' << functionType << ' ' << functionId << '\n';
    }
    std::ostringstream calls;
};

// The test table on `core` with the running engine in the holder, as a batch run has it; a
// failing statement stops the playback instead of the process.
struct Session {
    explicit Session(KCore::KELCore& kelCore) : core(kelCore)
    {
        commands = KelTest::TestCommandTable(core, nullptr);
        GetPlaybackHolder() = std::make_unique<KclPlayback>(&commands, &closedLog, &core);
        core.SetStatusFile("status.txt");
    }
    ~Session() { GetPlaybackHolder().reset(); }
    // Plays `text` as the file `name`; the status it stopped with, 0 when it ran to its end.
    int Play(const std::string& text, const std::string& name = "rec.kcl")
    {
        KelTest::WriteFile(name, text);
        std::ifstream in(name);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            return GetPlaybackHolder()->Run(in, name.c_str()) ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            return stopped.status;
        }
    }

    KCore::KELCore& core;
    std::ofstream closedLog;
    KelTest::CommandTable commands;
};

// What each statement hands the core.
TEST(FrettingCommands, EachStatementHandsTheCoreItsArguments)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    const QuietErrors quiet;
    struct Case {
        const char* statement;
        const char* call;
    };
    const Case cases[] = {
        {"ComputeCOD(distance=0.5)", "COD 0.5 1\n"},
        {"ComputeCOD(distance=2, at_nodes=false)", "COD 2 0\n"},
        {"FretModelImport(model_type=ABAQUS, file_name='m.inp', results_files=['a.dtp','b.dtp'],\n"
         "  results_lcs=[[3,1],[5]])",
         "Import 4 m.inp files a.dtp b.dtp cases (3,1) (2,0) pairs option 0\n"},
        {"FretModelImport(model_type=NASTRAN, file_name='m.bdf', results_files=['all.dtp'], results_lcs=[[1,2,3]],\n"
         "  contact_pair=[\"P1\",\"P 2\"], results_option=1)",
         "Import 8 m.bdf files all.dtp cases (1,0) pairs P1 P 2 option 1\n"},
        {"FretNucleationCycles(fretting_model_type=FRET_RUIZ, fretting_param_names=[a,b,a],\n"
         "  fretting_param_vals=[1,2,3], do_averaging=FRET_USER_DEFN, do_add_residual=true,\n"
         "  rdata=[[0.5,-20],[0,-50,7]], rfile_name='faces.txt', save_file='out.txt',\n"
         "  max_load_step=[4], min_load_step=[1,0])",
         "Cycles 3 params a=3 b=2 averaging 2 save 'out.txt' residual 1 [0,-50] [0.5,-20] file 'faces.txt' max "
         "(-1,-1) min (1,0)\n"},
        {"FretNucleationCycles(fretting_model_type=FRET_MSWT, fretting_param_names=[a],\n"
         "  fretting_param_vals=[1], do_averaging=FRET_AVRG_NONE, do_add_residual=false,\n"
         "  rdata=[[1,2]], max_load_step=[2,0], min_load_step=[7])",
         "Cycles 4 params a=1 averaging 0 save '' residual 0 file '' max (2,0) min (-1,-1)\n"},
        // An entry of two values is its own (load step, sub-step); any other stands for the load
        // step of its place.
        {"FretModelImport(model_type=ANSYS, file_name='m.cdb', results_files=['a.rst'],\n"
         "  results_lcs=[[2,3],[5],[1,1,1]])",
         "Import 2 m.cdb files a.rst cases (2,3) (2,0) (3,0) pairs option 0\n"},
        {"FretNucleationCycles(fretting_model_type=FRET_GCRIT, fretting_param_names=[G],\n"
         "  fretting_param_vals=[2], do_averaging=FRET_ELEM_CENT, do_add_residual=false,\n"
         "  max_load_step=[4], min_load_step=[3,1,0])",
         "Cycles 1 params G=2 averaging 1 save '' residual 0 file '' max (-1,-1) min (-1,-1)\n"},
        {"FretNucleationDataImport(fretting_raw_data_file='life.txt', fretting_function_type=1,\n"
         "  fretting_function_id=2)",
         "Data life.txt 1 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        LoggingCore core;
        Session session(core);
        EXPECT_EQ(session.Play(std::string(c.statement) + "\n"), 0);
        EXPECT_EQ(core.calls.str(), c.call);
    }
}

// Each FretNucleationCycles hands the core only its own pairs: the parameter table starts empty
// at every call. The residual distribution is the command's own: a call that adds residual
// stress builds it from rdata, whose rows stay from the call before when omitted; a call that
// adds none leaves it as it was.
TEST(FrettingCommands, EachCycleCallHandsItsOwnPairsAndTheHeldResidual)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    LoggingCore core;
    Session session(core);
    EXPECT_EQ(session.Play("FretNucleationCycles(fretting_model_type=FRET_SEQ, fretting_param_names=[a,b,w],\n"
                           "  fretting_param_vals=[1,2,3], do_averaging=FRET_ELEM_CENT, do_add_residual=true,\n"
                           "  rdata=[[0,-10],[1,0]], max_load_step=[2,0], min_load_step=[1,0])\n"
                           "FretNucleationCycles(fretting_model_type=FRET_SWT, fretting_param_names=[c],\n"
                           "  fretting_param_vals=[9], do_averaging=FRET_ELEM_CENT, do_add_residual=true,\n"
                           "  max_load_step=[2,0], min_load_step=[1,0])\n"
                           "FretNucleationCycles(fretting_model_type=FRET_SWT, fretting_param_names=[d],\n"
                           "  fretting_param_vals=[4], do_averaging=FRET_ELEM_CENT, do_add_residual=false,\n"
                           "  rdata=[[5,5]], max_load_step=[2,0], min_load_step=[1,0])\n"
                           "FretNucleationCycles(fretting_model_type=FRET_SWT, fretting_param_names=[c],\n"
                           "  fretting_param_vals=[1], do_averaging=FRET_ELEM_CENT, do_add_residual=true,\n"
                           "  rdata=[[2,-3]], max_load_step=[2,0], min_load_step=[1,0])\n"),
              0);
    EXPECT_EQ(core.calls.str(),
              "Cycles 0 params a=1 b=2 w=3 averaging 1 save '' residual 1 [0,-10] [1,0] file '' max (2,0) min (1,0)\n"
              "Cycles 2 params c=9 averaging 1 save '' residual 1 [0,-10] [1,0] file '' max (2,0) min (1,0)\n"
              "Cycles 2 params d=4 averaging 1 save '' residual 0 [0,-10] [1,0] file '' max (2,0) min (1,0)\n"
              "Cycles 2 params c=1 averaging 1 save '' residual 1 [2,-3] file '' max (2,0) min (1,0)\n");
}

// Names and values of different lengths: a parameter error naming both lists, status 3 in the
// status file and as the stop, and the core not called; the lists are checked after the words.
TEST(FrettingCommands, NamesAndValuesOfDifferentLengthsAreAParameterError)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    const struct {
        const char* statement;
        int status;
        const char* detail;
    } cases[] = {
        {"FretNucleationCycles(fretting_model_type=FRET_MSWT, fretting_param_names=[a,b], fretting_param_vals=[1],\n"
         "  do_averaging=FRET_AVRG_NONE, do_add_residual=false, max_load_step=[2,0], min_load_step=[1,0])",
         3, "    fretting_param_names (2) and fretting_param_vals (1) differ in length"},
        {"FretNucleationCycles(fretting_model_type=FRET_SEQ, fretting_param_names=[a], fretting_param_vals=[1,2,3],\n"
         "  do_averaging=FRET_AVRG_NONE, do_add_residual=false, max_load_step=[2,0], min_load_step=[1,0])",
         3, "    fretting_param_names (1) and fretting_param_vals (3) differ in length"},
        {"FretNucleationCycles(fretting_model_type=FRET_SEQ, fretting_param_names=[a], fretting_param_vals=[1,2],\n"
         "  do_averaging=MEAN, do_add_residual=false, max_load_step=[2,0], min_load_step=[1,0])",
         3, "    do_averaging: MEAN\n    do_averaging takes one of: FRET_AVRG_NONE, FRET_ELEM_CENT, FRET_USER_DEFN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        LoggingCore core;
        Session session(core);
        const QuietErrors quiet;
        EXPECT_EQ(session.Play(std::string(c.statement) + "\n"), c.status);
        EXPECT_EQ(core.calls.str(), "");
        const std::string status = KelTest::ReadFile("status.txt");
        if (c.status == 3) {
            EXPECT_EQ(status, std::string("ERROR_PARAMETER\nParameter Error: \n") + c.detail + "\n");
            EXPECT_NE(quiet.text.str().find(std::string("Parameter Error: \n") + c.detail + "\n"), std::string::npos)
                << quiet.text.str();
        } else {
            EXPECT_NE(status.find(c.detail), std::string::npos) << status;
        }
    }
}

// A word outside its table stops the statement at its parameter, before the command runs: status
// 3 and the word in the status file; the model word, given first, is named before the averaging
// word, an include flag before the file is opened.
TEST(FrettingCommands, WordsOutsideTheirTablesStopBeforeTheCore)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    const QuietErrors quiet;
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {"FretNucleationCycles(fretting_model_type=FRET_SEQ, fretting_param_names=[a], fretting_param_vals=[1],\n"
         "  do_averaging=FRET_MEAN, do_add_residual=false, max_load_step=[1], min_load_step=[1])",
         "    do_averaging: FRET_MEAN\n"},
        {"FretNucleationCycles(fretting_model_type=SEQ, fretting_param_names=[a], fretting_param_vals=[1],\n"
         "  do_averaging=FRET_MEAN, do_add_residual=false, max_load_step=[1], min_load_step=[1])",
         "    fretting_model_type: SEQ\n"},
        {"FretModelImport(model_type=abaqus, file_name='m.inp', results_files=['a.dtp'], results_lcs=[[1]])",
         "    model_type: abaqus\n"},
        {"Include(flags=[NATIVE,FAST], file_name='none.kcl')", "    flags: FAST\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        LoggingCore core;
        Session session(core);
        EXPECT_EQ(session.Play(std::string(c.statement) + "\n"), 3);
        EXPECT_EQ(core.calls.str(), "");
        const std::string status = KelTest::ReadFile("status.txt");
        EXPECT_EQ(status.rfind("ERROR_PARAMETER\n", 0), 0u) << status;
        EXPECT_NE(status.find(c.message), std::string::npos) << status;
    }
}

// Three nested files play in order, each going on after its include; known flags change nothing.
TEST(Include, NestedFilesPlayInOrder)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    LoggingCore core;
    Session session(core);
    KelTest::WriteFile("b.kcl", "ComputeCOD(distance=2)\nInclude(file_name='c.kcl')\nComputeCOD(distance=5)\n");
    KelTest::WriteFile("c.kcl", "ComputeCOD(distance=3)\nComputeCOD(distance=4)\n");
    EXPECT_EQ(session.Play("ComputeCOD(distance=1)\nInclude(flags=[INTERACTIVE,ZIDODI], file_name='b.kcl')\n"
                           "ComputeCOD(distance=6)\n",
                           "a.kcl"),
              0);
    EXPECT_EQ(core.calls.str(), "COD 1 1\nCOD 2 1\nCOD 3 1\nCOD 4 1\nCOD 5 1\nCOD 6 1\n");
    EXPECT_EQ(GetPlaybackHolder()->parsers.Count(), 0);
}

// In the playback log an Include writes its header and the file name, label padded to 18, and
// the included file's statements follow it.
TEST(Include, EchoInThePlaybackLog)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    LoggingCore core;
    KelTest::WriteFile("b.kcl", "ComputeCOD(distance=2)\n");
    {
        std::ofstream log("playback.log");
        KelTest::CommandTable commands = KelTest::TestCommandTable(core, &log);
        GetPlaybackHolder() = std::make_unique<KclPlayback>(&commands, &log, &core);
        std::istringstream in("Include(file_name='b.kcl')\n");
        EXPECT_TRUE(GetPlaybackHolder()->Run(in, "a.kcl"));
        GetPlaybackHolder().reset();
    }
    const std::string text = KelTest::ReadFile("playback.log");
    const std::string echo = "executing an Include command\n    file_name         : b.kcl\n";
    EXPECT_EQ(text.substr(0, echo.size()), echo) << text;
    EXPECT_NE(text.find("executing a ComputeCOD command\n", echo.size()), std::string::npos) << text;
    EXPECT_EQ(core.calls.str(), "COD 2 1\n");
}

// A file including itself stops at the depth bound: status 4, the ERROR line naming the file
// and the line of the include; a missing file ends the run with exit status 1 after the two
// lines, error status 2 in the status file.
TEST(Include, SelfInclusionAndAMissingFile)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    QuietErrors quiet;
    {
        LoggingCore core;
        Session session(core);
        KelTest::LogCapture logged;
        EXPECT_EQ(session.Play("ComputeCOD(distance=1)\nInclude(file_name='self.kcl')\n", "self.kcl"), 4);
        EXPECT_NE(logged.Text().find(" : Playback error in self.kcl, line 2\n"), std::string::npos) << logged.Text();
        int calls = 0;
        const std::string text = core.calls.str();
        for (std::size_t at = text.find("COD"); at != std::string::npos; at = text.find("COD", at + 1)) ++calls;
        EXPECT_EQ(calls, KclPlayback::kMaxDepth);
        EXPECT_EQ(KelTest::ReadFile("status.txt"),
                  "ERROR_PARSE\nParse Error: \n    Include files nest deeper than 64 levels\n");
    }
    quiet.text.str("");
    LoggingCore core;
    Session session(core);
    EXPECT_EQ(session.Play("ComputeCOD(distance=1)\nInclude(file_name='none.kcl')\nComputeCOD(distance=2)\n"), 1);
    EXPECT_EQ(core.calls.str(), "COD 1 1\n");
    EXPECT_EQ(KelTest::ReadFile("status.txt"), "ERROR_FILE_NAME\nIncludeFile Error: \n   Cannot open file (none.kcl)\n");
    EXPECT_NE(quiet.text.str().find("IncludeFile Error: \n   Cannot open file (none.kcl)\n"), std::string::npos)
        << quiet.text.str();
}

// Every command of the table made through the core on the hand-made contact model, recorded,
// plays back into a record equal to the first byte for byte, and leaves the same fretting state.
TEST(FrettingCommands, APlayedRecordRecordsItselfAgain)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    KCore::CodeWrapper::SetFactory(&KelTest::MakeFrettingBlocksWrapper);
    KelTest::FrettingBlockCells() = 2;
    KelTest::FrettingBlockType() = KTools::FemModel::kBrick8;
    const auto blocks = KelTest::FrettingBlocks(2, KTools::FemModel::kBrick8);
    const List<int> top = KelTest::FrettingTopNodes(*blocks);
    KelTest::WriteFile("contact.inp", "* the stand-in wrapper builds the blocks\n");
    KelTest::WriteFile("a.dtp", KelTest::DtpStatusStep(1, 0, top, 2.0));
    KelTest::WriteFile("b.dtp", KelTest::DtpStatusStep(2, 0, top, 2.0));
    KelTest::WriteFile("faces.txt", "13\n");
    KelTest::WriteFile("life.txt", KelTest::ReadFile(KelTest::TestData("fretting/life_labelled.txt")));

    KTools::Dict<String, double> params;
    const char* keys[] = {"a", "b", "c", "d", "w", "alpha", "fs1", "scale"};
    const double values[] = {1000.0, -0.1, 100.0, -0.05, 0.5, 2.0, 1.0, 0.25};
    for (int i = 0; i < 8; ++i) params.Insert(keys[i], values[i]);
    std::string first;
    List<double> fitted;
    {
        KCore::KELCore core;
        std::ostringstream* record = KelTest::RecordCommands(core);
        try {
            core.FretModelImport(KCore::kModelAbaqus, "contact.inp", {"a.dtp", "b.dtp"},
                                 {ResultsId{1, 0}, ResultsId{2, 0}}, {"TOP_BASE"}, 0);
            core.FretNucleationDataImport("life.txt", 1, 2);
            core.FretNucleationCycles(0, params, 1, "", false, {}, "", ResultsId{2, 0}, ResultsId{1, 0});
            KTools::InterpFunc profile({0.0, 0.5}, {-100.0, 0.0}, 0);
            core.FretNucleationCycles(0, params, 1, "table.txt", true, profile, "faces.txt", ResultsId{2, 0},
                                      ResultsId{-1, -1});
            core.ComputeCOD(0.25, false);
        } catch (const KTools::ExceptBase& e) {
            KCore::CodeWrapper::SetFactory(nullptr);
            FAIL() << "the session through the core failed: " << e.Code() << " " << e.Message().CStr();
        }
        first = record->str();
        fitted = core.FrettingState()->raw_data.coefficients;
    }
    for (const char* command : {"FretModelImport", "FretNucleationDataImport", "FretNucleationCycles", "rdata=",
                                "ComputeCOD"})
        EXPECT_NE(first.find(command), std::string::npos) << command << "\n" << first;

    KCore::KELCore core;
    std::ostringstream* again = nullptr;
    {
        Session session(core);
        again = KelTest::RecordCommands(core);
        const QuietErrors quiet;
        const int status = session.Play(first);
        KCore::CodeWrapper::SetFactory(nullptr);
        ASSERT_EQ(status, 0) << quiet.text.str() << first;
    }
    EXPECT_EQ(again->str(), first);
    ASSERT_TRUE(core.FrettingState());
    EXPECT_EQ(core.FrettingState()->load_cases.Count(), 2);
    const List<double>& refitted = core.FrettingState()->raw_data.coefficients;
    ASSERT_EQ(refitted.Count(), fitted.Count());
    for (int i = 0; i < fitted.Count(); ++i) EXPECT_EQ(refitted[i], fitted[i]) << i;
    EXPECT_TRUE(core.FrettingState()->life_model->add_residual);
}

// The echo lines in the playback log, typed from the echo table; the results option only when
// not 0, the residual lines only when residual stress is added, the save file only when named.
// The contact pairs are emptied after each call: the second import hands the core none.
TEST(FrettingCommands, EchoLinesInThePlaybackLog)
{
    KelTest::InTempDir dir("kel_fretting_commands");
    LoggingCore core;
    const KelTest::LoggedPlay played = KelTest::PlayLogged(
        core,
        "FretModelImport(model_type=ABAQUS, file_name='m.inp', results_files=['a.dtp','b.dtp'],\n"
        "  results_lcs=[[3,1],[5]], contact_pair=[P1,P2])\n"
        "FretModelImport(model_type=NASTRAN, file_name='m.bdf', results_files=['all.dtp'], results_lcs=[[1,2,3]],\n"
        "  results_option=1)\n"
        "FretNucleationCycles(fretting_model_type=FRET_RUIZ, fretting_param_names=[a,b],\n"
        "  fretting_param_vals=[1.234e-06,2.5], do_averaging=FRET_USER_DEFN, do_add_residual=true,\n"
        "  rdata=[[0.5,-20],[0,-50]], rfile_name='faces.txt', save_file='out.txt',\n"
        "  max_load_step=[4], min_load_step=[1,0])\n"
        "FretNucleationCycles(fretting_model_type=FRET_SEQ, fretting_param_names=[a],\n"
        "  fretting_param_vals=[1], do_averaging=FRET_AVRG_NONE, do_add_residual=false,\n"
        "  rdata=[[1,2]], rfile_name='faces.txt', max_load_step=[2,0], min_load_step=[1,0])\n"
        "FretNucleationDataImport(fretting_raw_data_file='life.txt', fretting_function_type=1,\n"
        "  fretting_function_id=2)\n");
    ASSERT_EQ(played.status, 0) << played.errors;
    EXPECT_EQ(played.log,
              "executing a FretModelImport command\n"
              "    model_type         : ABAQUS\n"
              "    file_name          : m.inp\n"
              "    results_files      : [a.dtp,b.dtp]\n"
              "    results_lcs        : [[3,1],[5]]\n"
              "    contact_pair       : [P1,P2]\n"
              "\n"
              "executing a FretModelImport command\n"
              "    model_type         : NASTRAN\n"
              "    file_name          : m.bdf\n"
              "    results_files      : [all.dtp]\n"
              "    results_lcs        : [[1,2,3]]\n"
              "    contact_pair       : []\n"
              "    results_option     : 1\n"
              "\n"
              "executing a FretNucleationCycles command\n"
              "    fretting_model_type  : FRET_RUIZ\n"
              "    fretting_param_names : [a,b]\n"
              "    fretting_param_vals  : [1.234e-06,2.5]\n"
              "    do_averaging         : FRET_USER_DEFN\n"
              "    do_add_residual      : 1\n"
              "    rdata                : [[0.5,-20],[0,-50]]\n"
              "    rfile_name           : faces.txt\n"
              "    save_file            : out.txt\n"
              "    max_load_step        : [4]\n"
              "    min_load_step        : [1,0]\n"
              "\n"
              "executing a FretNucleationCycles command\n"
              "    fretting_model_type  : FRET_SEQ\n"
              "    fretting_param_names : [a]\n"
              "    fretting_param_vals  : [1]\n"
              "    do_averaging         : FRET_AVRG_NONE\n"
              "    do_add_residual      : 0\n"
              "    max_load_step        : [2,0]\n"
              "    min_load_step        : [1,0]\n"
              "\n"
              "executing a FretNucleationDataImport command\n"
              "    fretting_raw_data_file  : life.txt\n"
              "    fretting_function_type  : 1\n"
              "    fretting_function_id    : 2\n"
              "\n");
    const std::string calls = core.calls.str();
    EXPECT_NE(calls.find("Import 4 m.inp files a.dtp b.dtp cases (3,1) (2,0) pairs P1 P2 option 0\n"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("Import 8 m.bdf files all.dtp cases (1,0) pairs option 1\n"), std::string::npos) << calls;
}

}  // namespace
