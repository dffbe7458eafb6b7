// The model and analysis script commands: the parameters a call must give; every key the core's
// recorder writes for them is one of their parameters, of its recorded type; a session record
// through the core on the demo block plays back through the test table into a record equal
// byte for byte; and the words, ranges and file names as the core receives them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/kcl/bind_statement.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/recorded_keys.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace {

using KelTest::QuietErrors;

using KTools::List;
using KTools::String;

class Wrappers {
public:
    Wrappers() { KCore::InstallCodeWrappers(); }
    ~Wrappers() { KCore::CodeWrapper::SetFactory(nullptr); }
    Wrappers(const Wrappers&) = delete;
    Wrappers& operator=(const Wrappers&) = delete;
};

// One statement bound into `command` as the playback binds it, then run and reset.
void RunCall(KclCommand& command, const std::string& statement)
{
    ASSERT_TRUE(KelTest::BindStatement(command, statement));
    try {
        command.Execute();
    } catch (...) {
        command.Reset();
        throw;
    }
    command.Reset();
}

template <class T>
std::vector<int> Codes(const List<T>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// A core that keeps what the commands hand it instead of acting.
class ReceivingCore : public KCore::KELCore {
public:
    std::vector<std::string> calls;
    std::vector<int> flags;
    int modelType = -1;
    std::vector<std::string> names;
    std::vector<double> range;
    std::vector<int> ints;
    bool first = false, second = false, third = false;
    SifHistParams hist;

    void OpenFdbModel(const String& f, const String& orig, const List<KTools::FileName>& extra, const String& mesh,
                      const String& resp, const String& global) override
    {
        calls.push_back("OpenFdbModel");
        names = {f.CStr(), orig.CStr(), mesh.CStr(), resp.CStr(), global.CStr()};
        for (const KTools::FileName& e : extra) names.push_back(e.name.CStr());
    }
    void OpenMeshModel(int type, const String& f, const String& global, const List<KTools::FileName>& extra,
                       const List<int>& retained, const String& retainedFile, bool retainOld, KTools::FemModel* m,
                       KTools::FemModel* g, bool retainCut, bool build, bool check) override
    {
        calls.push_back("OpenMeshModel");
        modelType = type;
        names = {f.CStr(), global.CStr(), retainedFile.CStr()};
        for (const KTools::FileName& e : extra) names.push_back(e.name.CStr());
        ints = Codes(retained);
        first = retainOld;
        second = retainCut;
        third = check;
        EXPECT_TRUE(build);
        EXPECT_EQ(m, nullptr);
        EXPECT_EQ(g, nullptr);
    }
    const AnalysisOptions* options = nullptr;
    std::string optionsClass, globalModel;
    void RunAnalysis(int type, const String& f, AnalysisOptions* given) override
    {
        calls.push_back("RunAnalysis");
        modelType = type;
        names = {f.CStr()};
        optionsClass = dynamic_cast<AbaqusOutOptions*>(given)    ? "ABAQUS"
                       : dynamic_cast<AnsysOutOptions*>(given)   ? "ANSYS"
                       : dynamic_cast<NastranOutOptions*>(given) ? "NASTRAN"
                       : dynamic_cast<SierraOutOptions*>(given)  ? "SIERRA"
                                                                 : "plain";
        globalModel = given->global_model.CStr();
    }
    void ReadResponse(const String& f, bool renumber) override
    {
        calls.push_back("ReadResponse");
        names = {f.CStr()};
        first = renumber;
    }
    void ReadCIData(const String& f, List<KTools::Vec3D>&, List<List<double>>&, bool map) override
    {
        calls.push_back("ReadCIData");
        names = {f.CStr()};
        first = map;
    }
    void SaveFdbModel(const String& f, const String& mesh, const String& rslt, const String& global, int code,
                      const List<AnalysisFlags>& given) override
    {
        calls.push_back("SaveFdbModel");
        names = {f.CStr(), mesh.CStr(), rslt.CStr(), global.CStr()};
        modelType = code;
        flags = Codes(given);
    }
    void SaveMeshModel(const String& f, int code, const List<AnalysisFlags>& given) override
    {
        calls.push_back("SaveMeshModel");
        names = {f.CStr()};
        modelType = code;
        flags = Codes(given);
    }
    void Submodeler(const List<SubmodelerFlags>& given, int type, const String& orig, const String& elem,
                    const String& sub, const String& global, const List<String>& extra, const List<String>& groups,
                    double x0, double x1, double y0, double y1, double z0, double z1, KCore::SubmodelCropSource* crop,
                    KTools::FemModel** handed) override
    {
        calls.push_back("Submodeler");
        flags = Codes(given);
        modelType = type;
        names = {orig.CStr(), elem.CStr(), sub.CStr(), global.CStr()};
        for (const String& e : extra) names.push_back(e.CStr());
        for (const String& e : groups) names.push_back(e.CStr());
        range = {x0, x1, y0, y1, z0, z1};
        EXPECT_EQ(crop, nullptr);
        // An out-slot that starts empty; a model left in it is the command's to delete (the
        // sanitizer build's leak check sees one that is not).
        EXPECT_NE(handed, nullptr);
        if (handed != nullptr) {
            EXPECT_EQ(*handed, nullptr);
            if (leaveSubmodel) *handed = new KTools::FemModel();
        }
    }
    bool leaveSubmodel = false;
    void CloseModel() override { calls.push_back("CloseModel"); }
    int status = 0;
    std::vector<std::string> statusLines;
    void WriteErrorStatus(int code, const List<String>& lines) override
    {
        calls.push_back("WriteErrorStatus");
        status = code;
        statusLines.clear();
        for (const String& l : lines) statusLines.push_back(l.CStr());
    }
    void SifHistory(const List<SifHistFlags>& given, const SifHistParams& params, const String& growthFile,
                    const List<String>& sifFiles, void* interactive) override
    {
        calls.push_back("SifHistory");
        flags = Codes(given);
        hist = params;
        names = {growthFile.CStr()};
        for (const String& e : sifFiles) names.push_back(e.CStr());
        EXPECT_EQ(interactive, nullptr);
    }
};

KclCommand& Command(KclCommandTable& table, const char* name)
{
    std::unique_ptr<KclCommand>* entry = table.Find(name);
    EXPECT_NE(entry, nullptr) << name;
    return **entry;
}

}  // namespace

TEST(ModelCommands, RequiredParameters)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* command;
        std::vector<std::string> required;
    } cases[] = {
        {"CloseModel", {}},
        {"GetBuildInfo", {}},
        {"OpenFdbModel", {"file_name", "mesh_file"}},
        {"OpenMeshModel", {"model_type", "file_name"}},
        {"RunAnalysis", {"model_type", "file_name"}},
        {"SaveFdbModel", {"file_name", "mesh_file_name", "rslt_file_name", "analysis_code"}},
        {"SaveMeshModel", {"file_name", "model_type"}},
        {"Submodeler", {"model_type", "orig_file_name"}},
        {"SifHistory", {}},
        {"ReadCIData", {"file_name"}},
        {"ReadResponse", {}},
        {"ReadFullGrowthHist", {}},
        {"ReadGrowthParams", {}},
        {"SaveGrowthParams", {"file_name"}},
        {"TestDumpFemModel", {"flags"}},
        {"TestDumpReconGroups", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const KclCommand& command = Command(table, c.command);
        EXPECT_EQ(std::string(command.name.CStr()), c.command);
        List<String> names;
        List<KclValueType> types;
        List<String> values;
        std::vector<std::string> missing;
        try {
            KclPlayback::BindParameters(c.command, names, types, values, command.descriptors, command.index);
        } catch (const KclPlayback::MissingRequiredParameters& e) {
            for (const String& n : e.names) missing.push_back(n.CStr());
        }
        EXPECT_EQ(missing, c.required);
    }
}

// Every key the core records for these commands binds to a parameter of the recorded type,
// also those a plain session leaves out: global and extra files, retained nodes or their file,
// flags, element groups and all three ranges, SIF history files and path settings.
TEST(ModelCommands, EveryRecordedKeyIsAParameterOfItsRecordedType)
{
    KelTest::InTempDir here("kel_kcl_model_keys");
    const QuietErrors quiet;
    KCore::KELCore core;
    std::ostringstream* record = KelTest::RecordCommands(core);
    const auto tryIt = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const KTools::ExceptBase&) {
        }
    };
    using KC = KCore::KELCore;
    tryIt([&] {
        core.OpenMeshModel(4, "missing.inp", "global.inp", {KTools::FileName{"a.inp"}, KTools::FileName{"b.inp"}}, {3, 4},
                           "", true, nullptr, nullptr, false, true, false);
    });
    tryIt([&] { core.OpenMeshModel(2, "missing.cdb", "", {}, {}, "nodes.txt", false, nullptr, nullptr, true, true, false); });
    {
        // Only an open that opens is recorded: one whose wrapper gives a brick for every deck and
        // results for every results file, so that every key it was given is in the record.
        class BrickWrapper : public KelTest::NullCodeWrapper {
        public:
            using NullCodeWrapper::NullCodeWrapper;
            FemModelPtr ReadModelWithExtras(const KTools::String&, std::istream&, const List<KTools::FileName>*, int,
                                            int) override
            {
                return std::make_unique<KTools::FemModel>(KelTest::UnitBrickBlock(1, 1, 1));
            }
            FemModelPtr ReadModel(const KTools::String& file, std::istream& in) override
            {
                return ReadModelWithExtras(file, in, nullptr, 0, 0);
            }
            FemResultsPtr ReadResponse(const KTools::String&, KTools::FemModel*, int*, KC*, bool) override
            {
                return std::make_unique<KTools::FemResults>();
            }
        };
        KCore::CodeWrapper::SetFactory([](int type) -> std::unique_ptr<KCore::CodeWrapper> {
            return std::make_unique<BrickWrapper>(type);
        });
        for (const char* deck : {"c.inp", "u.inp", "g.inp"}) std::ofstream(deck) << "*NODE\n";
        std::ofstream("c.fdb") << "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: u.inp\nORIG_MODEL_TYPE: ABAQUS\n)\n"
                                  "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ABAQUS\nMESH_FILE: c.inp\n)\n"
                                  "SUBMODEL_NODE_MAP\n(\n 1 1\n)\n";
        tryIt([&] { core.OpenFdbModel("c.fdb", "u.inp", {KTools::FileName{"e.inp"}}, "c.inp", "c.fil", "g.inp"); });
        KCore::CodeWrapper::SetFactory(nullptr);
        core.CloseModel();
    }
    tryIt([&] { core.SaveFdbModel("m.fdb", "m.inp", "m.fil", "g.inp", 4, {KC::kFlagQuadratic, KC::kNoMerge}); });
    tryIt([&] { core.SaveMeshModel("m.bdf", 8, {KC::kFlagMidSide}); });
    tryIt([&] {
        core.Submodeler({KC::kSubAnsys, KC::kSubGlobalOnly, KC::kSubXRange, KC::kSubYRange, KC::kSubZRange}, 2, "o.cdb",
                        "e.txt", "s.cdb", "g.cdb", {"x1.cdb", "x2.cdb"}, {"GRP1", "GRP2"}, 0, 1, 2, 3, 4, 5, nullptr,
                        nullptr);
    });
    SifHistParams hist;
    hist.path_type = SifHistParams::PLANE;
    hist.start_type = SifHistParams::POINT;
    hist.start_point = KTools::Vec3D(1, 2, 3);
    hist.const_n_dist = 0.25;
    hist.do_smooth_Ks = true;
    tryIt([&] { core.SifHistory({KC::kSifHistPlane}, hist, "growth.dat", {}, nullptr); });
    tryIt([&] { core.SifHistory({}, SifHistParams(), "", {"f1.sif", "f2.sif"}, nullptr); });
    List<KTools::Vec3D> points;
    List<List<double>> values;
    tryIt([&] { core.ReadCIData("ci.dat", points, values, true); });
    tryIt([&] { core.ReadResponse("r.fil", true); });
    tryIt([&] { core.ReadFullGrowthHist("h.txt"); });
    tryIt([&] { core.ReadGrowthParams("g.txt"); });
    tryIt([&] { core.SaveGrowthParams("gs.txt"); });
    {
        // The wrapper records the options before it writes anything; the empty model then
        // fails to run.
        const Wrappers wrappers;
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        AbaqusOutOptions options;
        options.global_model = "g.inp";
        try {
            core.RunAnalysis(4, "job.inp", &options);
        } catch (...) {
        }
        KelTest::ModelsOf(core).model.reset();
    }
    const std::string text = record->str();

    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const std::vector<std::string> seen = KelTest::ExpectRecordedKeysBind(table, text);
    EXPECT_EQ(seen, (std::vector<std::string>{"OpenMeshModel", "OpenMeshModel", "OpenFdbModel", "CloseModel",
                                              "SaveFdbModel", "SaveMeshModel", "Submodeler", "SifHistory", "SifHistory", "ReadCIData", "ReadResponse",
                                              "ReadFullGrowthHist", "ReadGrowthParams", "SaveGrowthParams",
                                              "RunAnalysis"}))
        << text;
    for (const char* key : {"global_name", "extra_files", "retained_nodes", "retained_nodes_file", "retain_old_fronts",
                            "retain_auto_cut_surf", "global_file_name", "flags", "elem_file_name", "elem_groups",
                            "x_range", "y_range", "z_range", "submodel_file_name", "path_type", "start_type",
                            "start_point", "const_n_dist", "do_smooth_Ks", "growth_data_file", "sif_files",
                            "orig_mesh_file", "mesh_file", "resp_file", "global_file"})
        EXPECT_NE(text.find(std::string(key) + "="), std::string::npos) << key << "\n" << text;
}

// Acceptance: a session through the core on the demo block (opened, saved as database and
// mesh, a submodel cut by a z range, the database opened again, results read) records
// itself; the record played through the test table records the same bytes again.
TEST(ModelCommands, APlayedRecordRecordsItselfAgain)
{
    KelTest::InTempDir here("kel_kcl_model_fixed_point");
    const Wrappers wrappers;
    const std::string deck = KelTest::TestData("demo/block_hex20.inp");
    const std::string results = KelTest::TestData("results/fil/two_steps.fil");
    const auto session = [&](KCore::KELCore& core) {
        using KC = KCore::KELCore;
        core.OpenMeshModel(4, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
        core.SaveFdbModel("block.fdb", "block_saved.inp", "block.fil", "", 4, {KC::kFlagQuadratic});
        core.SaveMeshModel("block_copy.inp", 4, {KC::kNoMerge});
        core.Submodeler({KC::kSubZRange}, 4, deck.c_str(), "", "block_sub.inp", "block_glob.inp", {}, {}, 0, 0, 0, 0, 0.0, 5.0,
                        nullptr, nullptr);
        core.OpenFdbModel("block.fdb", deck.c_str(), {}, "block_saved.inp", "", "");
        core.OpenMeshModel(4, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
        core.ReadResponse(results.c_str(), true);
    };
    std::string first;
    {
        KCore::KELCore core;
        std::ostringstream* record = KelTest::RecordCommands(core);
        try {
            session(core);
        } catch (const KTools::ExceptBase& e) {
            FAIL() << "the session through the core failed: " << e.Code() << " " << e.Message().CStr();
        }
        first = record->str();
    }
    for (const char* expected : {"OpenMeshModel", "SaveFdbModel", "OpenFdbModel", "mesh_file='block_saved.inp'", "SaveMeshModel", "flags=[NO_MERGE]", "Submodeler", "z_range=[0,5]",
                                 "ReadResponse"})
        ASSERT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    // The cut was made: its submodel and global decks are there.
    ASSERT_TRUE(std::filesystem::exists("block_sub.inp"));
    ASSERT_TRUE(std::filesystem::exists("block_glob.inp"));

    KCore::KELCore core;
    std::ostringstream* again = KelTest::RecordCommands(core);
    ASSERT_EQ(KelTest::PlayOnTestTable(core, first), 0) << first;
    EXPECT_EQ(again->str(), first);
    ASSERT_TRUE(core.StaticMeta());
    EXPECT_EQ(std::string(core.StaticMeta()->rsltFile.CStr()), results);
}

// The words, ranges and names of a call as the core receives them; refusals before the core.
TEST(ModelCommands, WhatTheCoreReceives)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    using V = std::vector<std::string>;

    RunCall(Command(table, "Submodeler"), "Submodeler(model_type=ABAQUS, orig_file_name='o.inp', z_range=[0,5])");
    EXPECT_EQ(core.flags, (std::vector<int>{9}));
    EXPECT_EQ(core.modelType, 4);
    EXPECT_EQ(core.range, (std::vector<double>{0, 0, 0, 0, 0, 5}));

    RunCall(Command(table, "Submodeler"), "Submodeler(model_type=ABAQUS, orig_file_name='o.inp', z_range=[3])");
    EXPECT_EQ(core.flags, (std::vector<int>{}));
    EXPECT_EQ(core.range, (std::vector<double>{0, 0, 0, 0, 0, 0}));

    RunCall(Command(table, "Submodeler"),
        "Submodeler(flags=[ANSYS,GLOBAL_ONLY], model_type=ANSYS, orig_file_name='o.cdb', elem_file_name='e.txt', "
        "submodel_file_name='s.cdb', global_file_name='g.cdb', extra_files=['x.cdb'], elem_groups=[G1,G2], "
        "x_range=[1,2,9], y_range=[-1,1])");
    EXPECT_EQ(core.flags, (std::vector<int>{3, 4, 7, 8}));
    EXPECT_EQ(core.modelType, 2);
    EXPECT_EQ(core.range, (std::vector<double>{1, 2, -1, 1, 0, 0}));
    EXPECT_EQ(core.names, (V{"o.cdb", "e.txt", "s.cdb", "g.cdb", "x.cdb", "G1", "G2"}));
    // The lists went with the call: the next one without them has none.
    RunCall(Command(table, "Submodeler"), "Submodeler(model_type=ABAQUS, orig_file_name='o.inp')");
    EXPECT_EQ(core.flags, (std::vector<int>{}));
    EXPECT_EQ(core.names, (V{"o.inp", "", "", ""}));

    core.calls.clear();
    try {
        RunCall(Command(table, "SaveFdbModel"),
            "SaveFdbModel(file_name='a.fdb', mesh_file_name='a.inp', rslt_file_name='a.fil', analysis_code=ABAQUS, "
            "flags=[LINEAR,LINEARLY])");
        ADD_FAILURE() << "an unknown flag word was taken";
    } catch (const KclPlayback::InvalidWord& e) {
        EXPECT_EQ(std::string(e.word.CStr()), "LINEARLY");
    }
    EXPECT_TRUE(core.calls.empty());
    RunCall(Command(table, "SaveFdbModel"),
        "SaveFdbModel(file_name='a.fdb', mesh_file_name='a.inp', rslt_file_name='a.fil', global_file_name='g.inp', "
        "analysis_code=NASTRAN, flags=[LINEAR,NO_MERGE,CONTOUR_INTEGRAL])");
    EXPECT_EQ(core.names, (V{"a.fdb", "a.inp", "a.fil", "g.inp"}));
    EXPECT_EQ(core.modelType, 8);
    EXPECT_EQ(core.flags, (std::vector<int>{0, 18, 17}));
    RunCall(Command(table, "SaveMeshModel"), "SaveMeshModel(file_name='m.inp', model_type=SIERRA, flags=[MID_SIDE])");
    EXPECT_EQ(core.modelType, 16);
    EXPECT_EQ(core.flags, (std::vector<int>{7}));
    EXPECT_THROW(RunCall(Command(table, "SaveMeshModel"), "SaveMeshModel(file_name='m.inp', model_type=abaqus)"),
                 KTools::ExceptBase);

    RunCall(Command(table, "OpenMeshModel"),
        "OpenMeshModel(model_type=OXBOLT, file_name='m.inp', global_name='g.inp', extra_files=['x1','x2'], "
        "retained_nodes=[5,7], retained_nodes_file='r.txt', retain_old_fronts=true, retain_auto_cut_surf=false, "
        "check_input_mesh=1, ansys_exe='ansys.exe', ansys_lic=lic)");
    EXPECT_EQ(core.modelType, 32);
    EXPECT_EQ(core.names, (V{"m.inp", "g.inp", "r.txt", "x1", "x2"}));
    EXPECT_EQ(core.ints, (std::vector<int>{5, 7}));
    EXPECT_TRUE(core.first);
    EXPECT_FALSE(core.second);
    EXPECT_TRUE(core.third);
    RunCall(Command(table, "OpenMeshModel"), "OpenMeshModel(model_type=UNKNOWN, file_name='m.inp')");
    EXPECT_EQ(core.modelType, 0);
    EXPECT_FALSE(core.first);
    EXPECT_TRUE(core.second);
    EXPECT_FALSE(core.third);
    EXPECT_TRUE(core.ints.empty());
    // An ANSYS database is not converted any more: a warning and no call.
    core.calls.clear();
    RunCall(Command(table, "OpenMeshModel"), "OpenMeshModel(model_type=ANSYS, file_name='old.DB')");
    EXPECT_TRUE(core.calls.empty());

    RunCall(Command(table, "ReadResponse"), "ReadResponse()");
    EXPECT_EQ(core.names, (V{""}));
    EXPECT_TRUE(core.first);
    RunCall(Command(table, "ReadCIData"), "ReadCIData(file_name='ci.dat')");
    EXPECT_EQ(core.names, (V{"ci.dat"}));
    EXPECT_TRUE(core.first);

    RunCall(Command(table, "OpenFdbModel"),
        "OpenFdbModel(file_name='a.fdb', orig_mesh_file='u.inp', extra_files=['e1.inp','e2.inp'], mesh_file='c.inp', "
        "resp_file='c.fil', global_file='g.inp')");
    EXPECT_EQ(core.names, (V{"a.fdb", "u.inp", "c.inp", "c.fil", "g.inp", "e1.inp", "e2.inp"}));
    RunCall(Command(table, "OpenFdbModel"), "OpenFdbModel(file_name='a.fdb', mesh_file='c.inp')");
    EXPECT_EQ(core.names, (V{"a.fdb", "", "c.inp", "", ""}));

    RunCall(Command(table, "SifHistory"),
        "SifHistory(flags=[INTERACTIVE], path_type=PLANE, start_type=POINT, sif_files=['a.sif','b.sif'])");
    EXPECT_EQ(core.flags, (std::vector<int>{1}));
    EXPECT_EQ(core.hist.path_type, SifHistParams::PLANE);
    EXPECT_EQ(core.hist.start_type, SifHistParams::POINT);
    EXPECT_EQ(core.names, (V{"", "a.sif", "b.sif"}));
    RunCall(Command(table, "SifHistory"), "SifHistory(flags=[PLANE], growth_data_file='g.dat')");
    EXPECT_EQ(core.flags, (std::vector<int>{0}));
    EXPECT_EQ(core.hist.path_type, SifHistParams().path_type);
    EXPECT_EQ(core.names, (V{"g.dat"}));
    // A path type outside its table is refused at its parameter.
    EXPECT_THROW(RunCall(Command(table, "SifHistory"), "SifHistory(path_type=PLANES)"), KclPlayback::InvalidWord);
    EXPECT_THROW(RunCall(Command(table, "SifHistory"), "SifHistory(flags=[LINEAR])"), KTools::ExceptBase);
}

// The dump words or'ed into the mask the model dump takes; the dump of a small model written.
TEST(ModelCommands, DumpFlagsAndTheDump)
{
    const struct {
        std::vector<const char*> words;
        int mask;
    } cases[] = {
        {{"CPDOF"}, 512},
        {{"NODES", "ELEMS"}, 3},
        {{"MATS", "BCS", "GROUPS", "SURFS", "SECTIONS", "TIES", "CRDSYS"}, 4 + 8 + 16 + 32 + 64 + 128 + 256},
        {{"NODES", "NODES"}, 1},
        {{"NODES", "CONEQN"}, 1025},
        {{}, 0},
    };
    for (const auto& c : cases) {
        List<String> words;
        for (const char* w : c.words) words.Append(w);
        EXPECT_EQ(KclModelDumpMask(words), c.mask);
    }
    for (const char* bad : {"CONEQNS", "nodes", ""}) {
        try {
            KclModelDumpMask(List<String>{String("NODES"), String(bad)});
            ADD_FAILURE() << bad;
        } catch (const KTools::ExceptBase& e) {
            // No catalogue text: "Unknown exception code (-1) with detail (...)".
            EXPECT_EQ(e.Code(), -1);
            EXPECT_EQ(std::string(e.Message().CStr()), bad);
        }
    }

    KelTest::InTempDir here("kel_kcl_model_dump");
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    try {
        RunCall(Command(table, "TestDumpFemModel"), "TestDumpFemModel(flags=[NODES])");
        ADD_FAILURE() << "a dump without a model";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 144);
    }
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    for (int id = 1; id <= 3; ++id) KelTest::ModelsOf(core).model->AddNode(id, KTools::Vec3D(id, 0.5 * id, 0.0), 0);
    RunCall(Command(table, "TestDumpFemModel"), "TestDumpFemModel(flags=[NODES])");
    std::ifstream dump(KTools::FemModel::kTestDumpFileName);
    std::string line;
    ASSERT_TRUE(std::getline(dump, line));
    EXPECT_EQ(line, "NODES: 3");
}

// The face grouping of a box's surface: its six sides, twelve edges and eight corners, as the
// dump file's four sections count them.
TEST(ModelCommands, TheReconstructionGroupsOfABox)
{
    KelTest::InTempDir here("kel_kcl_recon_dump");
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    try {
        RunCall(Command(table, "TestDumpReconGroups"), "TestDumpReconGroups()");
        ADD_FAILURE() << "a dump without a model";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 144);
    }
    EXPECT_FALSE(std::filesystem::exists("test_grp.grp"));
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::BlockMesher(*KelTest::ModelsOf(core).model).AddBlock(KTools::Vec3D(0.0, 0.0, 0.0), KTools::Vec3D(2.0, 1.0, 1.0), 2, 1, 1,
                                               KTools::FemModel::kBrick8);
    RunCall(Command(table, "TestDumpReconGroups"), "TestDumpReconGroups()");
    std::ifstream dump("test_grp.grp");
    std::vector<std::string> headers;
    std::vector<int> faceSizes;
    std::string line, section;
    while (std::getline(dump, line)) {
        if (!line.empty() && std::isupper(static_cast<unsigned char>(line[0]))) {
            headers.push_back(line.substr(0, line.find(':')));
            section = headers.back();
            const int count = std::stoi(line.substr(line.find(':') + 1));
            for (int g = 0; g < count; ++g) {
                std::string size, members;
                ASSERT_TRUE(std::getline(dump, size) && std::getline(dump, members)) << section;
                if (section == "FACES") faceSizes.push_back(std::stoi(size));
            }
            if (section == "EDGES") {
                EXPECT_EQ(count, 12);
            } else if (section == "VERTS") {
                EXPECT_EQ(count, 8);
            }
        }
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"REGIONS", "FACES", "EDGES", "VERTS"}));
    EXPECT_EQ(faceSizes.size(), 6u);
}

namespace {

// The echo of one statement as the playback writes it to the log: bound and converted, then
// echoed; reset afterwards as after a run.
std::string EchoOf(KclCommand& command, const std::string& statement)
{
    KelTest::BindStatement(command, statement);
    std::ostringstream out;
    command.Echo(out);
    command.Reset();
    return out.str();
}

// Binds one statement without running it, as the playback does before the echo.
template <class C>
C& Bound(KclCommandTable& table, const char* name, const std::string& statement)
{
    KclCommand& command = Command(table, name);
    KelTest::BindStatement(command, statement);
    return dynamic_cast<C&>(command);
}

}  // namespace

// The playback log's lines of each command: header, labels padded to the command's width,
// the lines a condition leaves out left out, lists in brackets.
TEST(ModelCommands, EchoLines)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* command;
        const char* statement;
        const char* echo;
    } cases[] = {
        {"CloseModel", "CloseModel()", "executing a CloseModel command\n"},
        {"GetBuildInfo", "GetBuildInfo()", "executing a GetBuildInfo command\n"},
        {"TestDumpReconGroups", "TestDumpReconGroups()", "executing a TestDumpReconGroups command\n"},
        {"OpenFdbModel", "OpenFdbModel(file_name='a.fdb', mesh_file='c.inp')",
         "executing an OpenFdbModel command\n"
         "    file_name       : a.fdb\n"
         "    orig_mesh_file  : \n"
         "    extra_files     : []\n"
         "    mesh_file       : c.inp\n"
         "    resp_file       : \n"
         "    global_file     : \n"},
        {"OpenFdbModel",
         "OpenFdbModel(file_name='a.fdb', orig_mesh_file='u.inp', extra_files=['e1.inp','e2.inp'], mesh_file='c.inp', "
         "resp_file='c.fil', global_file='g.inp')",
         "executing an OpenFdbModel command\n"
         "    file_name       : a.fdb\n"
         "    orig_mesh_file  : u.inp\n"
         "    extra_files     : [e1.inp,e2.inp]\n"
         "    mesh_file       : c.inp\n"
         "    resp_file       : c.fil\n"
         "    global_file     : g.inp\n"},
        // Default options: the type and the file only.
        {"OpenMeshModel", "OpenMeshModel(model_type=ABAQUS, file_name='m.inp')",
         "executing an OpenMeshModel command\n"
         "    model_type        : ABAQUS\n"
         "    file_name         : m.inp\n"},
        // Retained nodes and their file are never echoed; the three switches only when they
        // differ from their defaults, each with its own width.
        {"OpenMeshModel",
         "OpenMeshModel(model_type=ANSYS, file_name='m.cdb', global_name='g.cdb', extra_files=['x1','x2'], "
         "retained_nodes=[5,7], retained_nodes_file='r.txt', retain_old_fronts=true, retain_auto_cut_surf=false, "
         "check_input_mesh=1)",
         "executing an OpenMeshModel command\n"
         "    model_type        : ANSYS\n"
         "    file_name         : m.cdb\n"
         "    global_name       : g.cdb\n"
         "    extra_files       : [x1,x2]\n"
         "    retain_old_fronts : 1\n"
         "    retain_auto_cut_surf : 0\n"
         "    check_input_mesh : 1\n"},
        {"ReadCIData", "ReadCIData(file_name='ci.dat')",
         "executing a ReadCIData command\n"
         "    file_name          : ci.dat\n"},
        {"ReadResponse", "ReadResponse()",
         "executing a ReadResponse command\n"
         "    file_name          : \n"},
        {"SaveFdbModel",
         "SaveFdbModel(file_name='a.fdb', mesh_file_name='a.inp', rslt_file_name='a.fil', analysis_code=ABAQUS)",
         "executing a SaveFdbModel command\n"
         "    file_name         : a.fdb\n"
         "    mesh_file_name    : a.inp\n"
         "    rslt_file_name    : a.fil\n"
         "    analysis_code     : ABAQUS\n"
         "    flags             : []\n"},
        {"SaveFdbModel",
         "SaveFdbModel(file_name='a.fdb', mesh_file_name='a.inp', rslt_file_name='a.fil', global_file_name='g.inp', "
         "analysis_code=NASTRAN, flags=[LINEAR,NO_MERGE])",
         "executing a SaveFdbModel command\n"
         "    file_name         : a.fdb\n"
         "    mesh_file_name    : a.inp\n"
         "    rslt_file_name    : a.fil\n"
         "    global_file_name    : g.inp\n"
         "    analysis_code     : NASTRAN\n"
         "    flags             : [LINEAR,NO_MERGE]\n"},
        {"SaveMeshModel", "SaveMeshModel(file_name='m.inp', model_type=SIERRA, flags=[MID_SIDE], step_info=s1)",
         "executing a SaveMeshModel command\n"
         "    file_name         : m.inp\n"
         "    model_type        : SIERRA\n"
         "    flags             : [MID_SIDE]\n"},
        {"Submodeler", "Submodeler(model_type=ABAQUS, orig_file_name='o.inp', x_range=[0,10,20])",
         "executing a Submodeler command\n"
         "    flags              : []\n"
         "    model_type         : ABAQUS\n"
         "    orig_file_name     : o.inp\n"
         "    elem_file_name     : \n"
         "    submodel_file_name : \n"
         "    global_file_name   : \n"
         "    extra_files        : []\n"
         "    elem_groups        : []\n"
         "    x_range            : [0,10,20]\n"
         "    y_range            : []\n"
         "    z_range            : []\n"},
        {"Submodeler",
         "Submodeler(flags=[ANSYS,GLOBAL_ONLY], model_type=ANSYS, orig_file_name='o.cdb', elem_file_name='e.txt', "
         "submodel_file_name='s.cdb', global_file_name='g.cdb', extra_files=['x.cdb'], elem_groups=[G1,G2], "
         "y_range=[-1.5,1e-06], z_range=[2])",
         "executing a Submodeler command\n"
         "    flags              : [ANSYS,GLOBAL_ONLY]\n"
         "    model_type         : ANSYS\n"
         "    orig_file_name     : o.cdb\n"
         "    elem_file_name     : e.txt\n"
         "    submodel_file_name : s.cdb\n"
         "    global_file_name   : g.cdb\n"
         "    extra_files        : [x.cdb]\n"
         "    elem_groups        : [G1,G2]\n"
         "    x_range            : []\n"
         "    y_range            : [-1.5,1e-06]\n"
         "    z_range            : [2]\n"},
        {"TestDumpFemModel", "TestDumpFemModel(flags=[NODES,CONEQN])",
         "executing a TestDumpFemModel command\n"
         "    flags   : [NODES,CONEQN]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(EchoOf(Command(table, c.command), c.statement), c.echo);
    }
    EXPECT_TRUE(core.calls.empty());

    // RunAnalysis: its two lines, then the analysis-option group of the code model_type names.
    for (const auto& [word, code] : {std::pair{"ABAQUS", 4}, std::pair{"ANSYS", 2}}) {
        SCOPED_TRACE(word);
        const std::string head = std::string("executing a RunAnalysis command\n    model_type        : ") + word +
                                 "\n    file_name         : job.inp\n";
        std::ostringstream group;
        AnOptParamMixin().Echo(code, group);
        EXPECT_EQ(EchoOf(Command(table, "RunAnalysis"), std::string("RunAnalysis(model_type=") + word +
                                                             ", file_name='job.inp')"),
                  head + group.str());
    }
}

// Reset after a run: the lists each command empties, and nothing else.
TEST(ModelCommands, ResetEmptiesTheListsOfItsRow)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);

    auto& fdb = Bound<PCmdOpenFdbModel>(table, "OpenFdbModel",
                                        "OpenFdbModel(file_name='a.fdb', extra_files=['e.inp'], mesh_file='c.inp')");
    fdb.Reset();
    EXPECT_EQ(fdb.extraFiles.Count(), 0);
    EXPECT_EQ(std::string(fdb.fileName.CStr()), "a.fdb");

    auto& mesh = Bound<PCmdOpenMeshModel>(
        table, "OpenMeshModel", "OpenMeshModel(model_type=ABAQUS, file_name='m.inp', extra_files=['x'], retained_nodes=[5,7])");
    mesh.Reset();
    EXPECT_EQ(mesh.extraFiles.Count(), 0);
    EXPECT_EQ(mesh.retainedNodes.Count(), 2);
    // The retained nodes stay in the object, but a statement without them retains none.
    RunCall(mesh, "OpenMeshModel(model_type=ABAQUS, file_name='m.inp')");
    EXPECT_TRUE(core.ints.empty());

    for (const char* name : {"SaveFdbModel", "SaveMeshModel"}) {
        const std::string statement =
            std::string(name) == "SaveFdbModel"
                ? "SaveFdbModel(file_name='a', mesh_file_name='b', rslt_file_name='c', analysis_code=ABAQUS, flags=[LINEAR])"
                : "SaveMeshModel(file_name='a', model_type=ABAQUS, flags=[LINEAR])";
        KclCommand& command = Command(table, name);
        Bound<KclCommand>(table, name, statement);
        command.Reset();
        const auto* fdbSave = dynamic_cast<PCmdSaveFdbModel*>(&command);
        const auto* meshSave = dynamic_cast<PCmdSaveMeshModel*>(&command);
        EXPECT_EQ(fdbSave ? fdbSave->flags.Count() : meshSave->flags.Count(), 0) << name;
        EXPECT_EQ(std::string(fdbSave ? fdbSave->fileName.CStr() : meshSave->fileName.CStr()), "a") << name;
    }
    auto& dump = Bound<PCmdTestDumpFemModel>(table, "TestDumpFemModel", "TestDumpFemModel(flags=[NODES])");
    dump.Reset();
    EXPECT_EQ(dump.flags.Count(), 0);

    auto& sub = Bound<PCmdSubmodeler>(table, "Submodeler",
                                      "Submodeler(flags=[ANSYS], model_type=ANSYS, orig_file_name='o', "
                                      "elem_file_name='e', extra_files=['x'], elem_groups=[G], x_range=[0,1], "
                                      "y_range=[0,1], z_range=[0,1])");
    sub.Reset();
    for (const int count : {sub.flags.Count(), sub.extraFiles.Count(), sub.elemGroups.Count(), sub.xRange.Count(),
                            sub.yRange.Count(), sub.zRange.Count()})
        EXPECT_EQ(count, 0);
    EXPECT_EQ(std::string(sub.modelType.CStr()), "ANSYS");
    EXPECT_EQ(std::string(sub.elemFileName.CStr()), "e");

    auto& run = Bound<PCmdRunAnalysis>(table, "RunAnalysis",
                                       "RunAnalysis(model_type=ABAQUS, file_name='j', global_model='g.inp', "
                                       "merge_tol=0.5, merge_surf_labels=[A], global_surf_labels=[B])");
    run.Reset();
    EXPECT_EQ(run.mergeSurfLabels.Count(), 0);
    EXPECT_EQ(run.globalSurfLabels.Count(), 0);
    EXPECT_EQ(run.mergeTol, 0.5);

    // The rows that reset nothing.
    auto& ci = Bound<PCmdReadCIData>(table, "ReadCIData", "ReadCIData(file_name='ci.dat')");
    ci.Reset();
    EXPECT_EQ(std::string(ci.fileName.CStr()), "ci.dat");
    auto& response = Bound<PCmdReadResponse>(table, "ReadResponse", "ReadResponse(file_name='r.fil')");
    response.Reset();
    EXPECT_EQ(std::string(response.fileName.CStr()), "r.fil");
    core.SetBuildInfo("77", "");
    auto& info = Bound<PCmdGetBuildInfo>(table, "GetBuildInfo", "GetBuildInfo()");
    std::ostringstream quiet;
    info.log = &quiet;
    info.Execute();
    info.Reset();
    EXPECT_EQ(std::string(info.buildNumber.CStr()), "77");
}

// CloseModel asks the core once; GetBuildInfo copies the core's build number and date and
// writes them to its stream, or to standard output when it has none.
TEST(ModelCommands, CloseModelAndGetBuildInfo)
{
    ReceivingCore core;
    core.SetBuildInfo("4711", "Dec 20 2026 09:30:00");
    const std::string lines = "    build number : 4711\n    build date   : Dec 20 2026 09:30:00\n";
    {
        std::ostringstream log;
        KclCommandTable table;
        KelTest::EnterProgramCommands(table, core, &log);
        RunCall(Command(table, "CloseModel"), "CloseModel()");
        EXPECT_EQ(core.calls, (std::vector<std::string>{"CloseModel"}));

        std::ostringstream shown;
        std::streambuf* const out = std::cout.rdbuf(shown.rdbuf());
        RunCall(Command(table, "GetBuildInfo"), "GetBuildInfo()");
        std::cout.rdbuf(out);
        EXPECT_EQ(log.str(), lines);
        EXPECT_EQ(shown.str(), "");
        const auto& info = dynamic_cast<PCmdGetBuildInfo&>(Command(table, "GetBuildInfo"));
        EXPECT_EQ(std::string(info.buildNumber.CStr()), "4711");
        EXPECT_EQ(std::string(info.buildDate.CStr()), "Dec 20 2026 09:30:00");
    }
    PCmdGetBuildInfo unlogged(&core, nullptr);
    std::ostringstream shown;
    std::streambuf* const out = std::cout.rdbuf(shown.rdbuf());
    unlogged.Execute();
    std::cout.rdbuf(out);
    EXPECT_EQ(shown.str(), lines);
    // A batch run opens its log after the table is made and hands it to every command then.
    std::ostringstream later;
    unlogged.log = &later;
    unlogged.Execute();
    EXPECT_EQ(later.str(), lines);
}

// Acceptance: x_range [0, 10, 20] alone adds the code 7 after the given flags and passes the
// box (0, 10, 0, 0, 0, 0); a submodel the core leaves in the out-slot is deleted.
TEST(ModelCommands, SubmodelerRangeFlagsComeLast)
{
    ReceivingCore core;
    core.leaveSubmodel = true;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    RunCall(Command(table, "Submodeler"),
            "Submodeler(flags=[GLOBAL_ONLY], model_type=ABAQUS, orig_file_name='o.inp', x_range=[0,10,20])");
    EXPECT_EQ(core.flags, (std::vector<int>{4, 7}));
    EXPECT_EQ(core.range, (std::vector<double>{0, 10, 0, 0, 0, 0}));
    RunCall(Command(table, "Submodeler"), "Submodeler(model_type=ABAQUS, orig_file_name='o.inp', x_range=[0,10,20])");
    EXPECT_EQ(core.flags, (std::vector<int>{7}));
    EXPECT_EQ(core.range, (std::vector<double>{0, 10, 0, 0, 0, 0}));
    RunCall(Command(table, "Submodeler"), "Submodeler(model_type=ABAQUS, orig_file_name='o.inp', x_range=[5])");
    EXPECT_EQ(core.flags, (std::vector<int>{}));
    EXPECT_EQ(core.range, (std::vector<double>{0, 0, 0, 0, 0, 0}));
}

// A global model without a merge tolerance ends the run with the parameter error before the
// core is asked; with one, the options of the type's own class reach the core.
TEST(ModelCommands, RunAnalysisOptionsAndTheMergeTolerance)
{
    ReceivingCore core;
    KclCommandTable table;
    std::ostringstream log;
    KelTest::EnterProgramCommands(table, core, &log);
    const QuietErrors quiet;
    {
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        int status = 0;
        try {
            RunCall(Command(table, "RunAnalysis"), "RunAnalysis(model_type=ABAQUS, file_name='job.inp', global_model='g.inp')");
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        EXPECT_EQ(status, 3);
        // Only the status reached the core: ERROR_PARAMETER with the box's two lines.
        EXPECT_EQ(core.calls, (std::vector<std::string>{"WriteErrorStatus"}));
        EXPECT_EQ(core.status, 3);
        EXPECT_EQ(core.statusLines, (std::vector<std::string>{"Parameter Error: ", "    merge_tol not specified"}));
        const std::string rule(77, '=');
        const std::string box = rule + "\nParameter Error: \n    merge_tol not specified\n" + rule + "\n\n";
        EXPECT_EQ(log.str(), box);
        EXPECT_EQ(quiet.text.str(), box);
    }
    core.calls.clear();
    // A tolerance of 0 is one given.
    RunCall(Command(table, "RunAnalysis"), "RunAnalysis(model_type=ABAQUS, file_name='job.inp', global_model='g.inp', merge_tol=0)");
    ASSERT_EQ(core.calls, (std::vector<std::string>{"RunAnalysis"}));
    core.calls.clear();
    RunCall(Command(table, "RunAnalysis"),
            "RunAnalysis(model_type=ABAQUS, file_name='job.inp', global_model='g.inp', merge_tol=0.001)");
    ASSERT_EQ(core.calls, (std::vector<std::string>{"RunAnalysis"}));
    EXPECT_EQ(core.modelType, 4);
    EXPECT_EQ(core.names, (std::vector<std::string>{"job.inp"}));
    EXPECT_EQ(core.globalModel, "g.inp");
    const struct {
        const char* word;
        int code;
        const char* options;
    } cases[] = {{"ABAQUS", 4, "ABAQUS"}, {"ANSYS", 2, "ANSYS"}, {"NASTRAN", 8, "NASTRAN"},
                 {"SIERRA", 16, "SIERRA"}, {"OXBOLT", 32, "plain"}, {"UNKNOWN", 0, "plain"}};
    for (const auto& c : cases) {
        RunCall(Command(table, "RunAnalysis"), std::string("RunAnalysis(model_type=") + c.word + ", file_name='j')");
        EXPECT_EQ(core.modelType, c.code) << c.word;
        EXPECT_EQ(core.optionsClass, c.options) << c.word;
        EXPECT_EQ(core.globalModel, "") << c.word;
    }
}

// A word outside its set ends the command with the set's code and the word before the core is
// asked; of two bad words the one looked up first is named (flags before the type in
// Submodeler, the type before the flags in the save commands, the type before the ANSYS
// database test in OpenMeshModel).
TEST(ModelCommands, KeywordErrorsNameTheFirstBadWord)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* command;
        const char* statement;
        const char* keyword;
        const char* word;
    } cases[] = {
        {"RunAnalysis", "RunAnalysis(model_type=ansys, file_name='j.inp')", "model_type", "ansys"},
        {"OpenMeshModel", "OpenMeshModel(model_type=NASTRN, file_name='m.bdf')", "model_type", "NASTRN"},
        {"OpenMeshModel", "OpenMeshModel(model_type=ansys, file_name='m.db')", "model_type", "ansys"},
        {"Submodeler", "Submodeler(flags=[ANSYS,GLOBAL], model_type=abaqus, orig_file_name='o')", "flags", "GLOBAL"},
        {"Submodeler", "Submodeler(flags=[ANSYS], model_type=abaqus, orig_file_name='o')", "model_type", "abaqus"},
        {"SaveFdbModel",
         "SaveFdbModel(file_name='a', mesh_file_name='b', rslt_file_name='c', analysis_code=FDBS, flags=[BAD])",
         "analysis_code", "FDBS"},
        {"SaveFdbModel",
         "SaveFdbModel(file_name='a', mesh_file_name='b', rslt_file_name='c', analysis_code=FDB, flags=[LINEAR,BAD])",
         "flags", "BAD"},
        {"SaveMeshModel", "SaveMeshModel(file_name='a', model_type=ABAQUS, flags=[linear])", "flags", "linear"},
        {"TestDumpFemModel", "TestDumpFemModel(flags=[NODES,NODE])", "flags", "NODE"},
    };
    // Each refused at its parameter when the statement is bound, before the command runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        try {
            RunCall(Command(table, c.command), c.statement);
            ADD_FAILURE() << "taken";
        } catch (const KclPlayback::InvalidWord& e) {
            EXPECT_EQ(std::string(e.parameter.CStr()), c.keyword);
            EXPECT_EQ(std::string(e.word.CStr()), c.word);
        }
    }
    EXPECT_TRUE(core.calls.empty());
}

// An ANSYS database, whatever the case of its extension, is refused with the warning, opens
// nothing and leaves the command's file name empty; other files and other types open.
TEST(ModelCommands, AnAnsysDatabaseOnlyWarns)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* statement;
        bool opened;
    } cases[] = {
        {"OpenMeshModel(model_type=ANSYS, file_name='MODEL.DB')", false},
        {"OpenMeshModel(model_type=ANSYS, file_name='dir.v2/model.db')", false},
        {"OpenMeshModel(model_type=ANSYS, file_name='model.cdb')", true},
        {"OpenMeshModel(model_type=ANSYS, file_name='model.db.cdb')", true},
        {"OpenMeshModel(model_type=ABAQUS, file_name='model.db')", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        core.calls.clear();
        KelTest::LogCapture logged;
        RunCall(Command(table, "OpenMeshModel"), c.statement);
        const auto& command = dynamic_cast<PCmdOpenMeshModel&>(Command(table, "OpenMeshModel"));
        const int warned = logged.Warnings("No longer supporting Ansys .db conversion with OpenMeshModel");
        if (c.opened) {
            EXPECT_EQ(core.calls, (std::vector<std::string>{"OpenMeshModel"}));
            EXPECT_EQ(warned, 0);
            EXPECT_GT(command.fileName.Length(), 0);
        } else {
            EXPECT_TRUE(core.calls.empty());
            EXPECT_EQ(warned, 1);
            EXPECT_EQ(command.fileName.Length(), 0);
        }
    }
}
