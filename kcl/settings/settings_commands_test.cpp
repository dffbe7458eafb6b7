// The settings script commands: their defaults and what the core receives, every key the core
// records for them a parameter of its recorded type, the meshing parameters that record nothing
// at their defaults and replay what differs, the trim regions played back from their record, a
// working directory that cannot be entered, and a user extension file that does not import.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "ktools/base/except.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/kcl/bind_statement.hpp"
#include "testsupport/kcl/logged_playback.hpp"
#include "testsupport/kcl/recorded_keys.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Fills the command's fields from the statement and stops there: nothing is executed or reset.
// Tests that look at Echo, or at what Reset leaves behind, call this instead of RunCall.
void Bind(KclCommand& command, const std::string& statement) { KelTest::BindStatement(command, statement); }

// One script call in full: bind, execute, reset. Because the command objects live in the table, a
// second call on the same name meets whatever Reset left in the fields, which is what the tests on
// omitted arguments rely on.
void RunCall(KclCommand& command, const std::string& statement)
{
    // Binding stands outside the try, so a word refused at its parameter leaves from here with
    // neither Execute nor Reset run. The tests that expect InvalidWord then find the core's call
    // list empty.
    Bind(command, statement);
    try {
        command.Execute();
    } catch (...) {
        // A failed Execute is followed by the same Reset as a successful one, so the command can
        // be used again. The bare throw passes the exception on with its own type, which callers
        // catch as ExceptBase or KclPlaybackStopped.
        command.Reset();
        throw;
    }
    command.Reset();
}

// Hands out the table's own object, not a copy, so fields set through one call are seen by the
// next. The name must be one that EnterProgramCommands entered, since the entry is dereferenced
// after the expectation.
KclCommand& Command(KclCommandTable& table, const char* name)
{
    std::unique_ptr<KclCommand>* entry = table.Find(name);
    EXPECT_NE(entry, nullptr) << name;
    return **entry;
}

// A core whose setters only store their arguments. The overrides do not call the base class, so no
// schedule, growth or extension file has to exist, and the base's own settings stay unchanged; a
// test that reads EdgeParams() or MeshingParameters() back needs a plain KELCore.
class ReceivingCore : public KCore::KELCore {
public:
    // Operation names in the order they arrived. Tests clear it before a call that must fail, so
    // an empty list afterwards speaks for that call alone.
    std::vector<std::string> calls;
    double kink = 0, planar = 0;
    // Starts as the opposite of the command's default, false, so the EXPECT_FALSE after a bare
    // SetEdgeParameters() can only hold if the setter really wrote it.
    bool seed = true;
    int facets = 0;
    std::vector<double> lineCoords, tolerances;
    std::vector<bool> infinite;
    Msh3D::MeshParams mesh;
    std::vector<int> flags;
    bool load = false;
    // Shared by the four setters that take a file name, so it holds the name from the latest of
    // them and must be checked before the next such call.
    String name;

    void SetEdgeParameters(double k, bool s, double p, int f, const List<Vec3D>& lines, const List<bool>& inf,
                           const List<double>& tol) override
    {
        calls.push_back("SetEdgeParameters");
        kink = k;
        seed = s;
        planar = p;
        facets = f;
        // The coordinates are appended one vector at a time, so the list is emptied first; the two
        // lists below are replaced whole by assign. Lines [[0,0,0],[1,2,3]] end up as the six
        // numbers 0,0,0,1,2,3, which a plain vector comparison can check.
        lineCoords.clear();
        for (const Vec3D& v : lines) lineCoords.insert(lineCoords.end(), {v.x, v.y, v.z});
        infinite.assign(inf.begin(), inf.end());
        tolerances.assign(tol.begin(), tol.end());
    }
    void SetMeshingParameters(const Msh3D::MeshParams& params) override
    {
        calls.push_back("SetMeshingParameters");
        mesh = params;
    }
    void SetUserExtensionsFile(const String& file, const List<UserExtFlags>& given, bool loadIt) override
    {
        calls.push_back("SetUserExtensionsFile");
        name = file;
        // Each hook is kept as its integer code, in the order given and without merging, so a test
        // can tell a list of hooks from a combined mask.
        flags.assign(given.begin(), given.end());
        load = loadIt;
    }
    bool growthFile = false;
    GrowthVariables variables;
    // A null file means that the values in params count; otherwise the file is named. The command
    // is expected to pass its params record in both cases, hence the check that is made whether or
    // not there is a file.
    void SetGrowthParams(const GrowthParams* params, const GrowthVariables& given, const String* file) override
    {
        calls.push_back("SetGrowthParams");
        growthFile = file != nullptr;
        // Without a file the name is overwritten with an empty one, so a name from an earlier call
        // cannot pass for this one's.
        name = file != nullptr ? *file : String();
        EXPECT_NE(params, nullptr);
        variables = given;
    }
    void SetLoadSchedule(const String& file) override
    {
        calls.push_back("SetLoadSchedule");
        name = file;
    }
    void SetStatusFile(const String& file) override
    {
        calls.push_back("SetStatusFile");
        name = file;
    }
};

}  // namespace

// Looks up each settings command by its table key and binds it with no arguments, which makes the
// binder list the required parameters it misses. The key and the object's own name can differ: the
// key SetUserExtensionsFile leads to an object named SetUserExtensionFile.
TEST(SettingsCommands, RequiredParametersAndNames)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* key;
        const char* objectName;
        std::vector<std::string> required;
    } cases[] = {
        {"SetEdgeParameters", "SetEdgeParameters", {}},
        {"SetGrowthParams", "SetGrowthParams", {}},
        {"SetLoadSchedule", "SetLoadSchedule", {"file_name"}},
        {"SetMeshingParameters", "SetMeshingParameters", {}},
        {"SetStatusFile", "SetStatusFile", {"file_name"}},
        {"SetTrimRegions", "SetTrimRegions", {}},
        {"SetUserExtensionsFile", "SetUserExtensionFile", {"file_name"}},
        {"SetWorkingDirectory", "SetWorkingDirectory", {"directory"}},
        {"SetDisplayUnits", "SetDisplayUnits", {}},
        {"SetFemUnits", "SetFemUnits", {}},
        {"SetUnits", "SetUnits", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const KclCommand& command = Command(table, c.key);
        EXPECT_EQ(std::string(command.name.CStr()), c.objectName);
        // Three empty parallel lists of names, types and values stand for a call with nothing
        // between its parentheses.
        List<String> names;
        List<KclValueType> types;
        List<String> values;
        // Stays empty when the binder does not throw, so the one comparison below covers both
        // kinds of command: those without required parameters must not throw, the others must
        // report exactly the expected names in order.
        std::vector<std::string> missing;
        std::string named;
        try {
            KclPlayback::BindParameters(command.name, names, types, values, command.descriptors, command.index);
        } catch (const KclPlayback::MissingRequiredParameters& e) {
            for (const String& n : e.names) missing.push_back(n.CStr());
            named = e.command.CStr();
        }
        EXPECT_EQ(missing, c.required);
        if (!c.required.empty()) {
            // The exception carries the name handed to BindParameters, which is the object's name
            // and not the table key. It is only checked where a throw was due, as the string is
            // empty otherwise.
            EXPECT_EQ(named, c.objectName);
        }
    }
}

// The echo of the two session commands: one line each, label padded to 18; reset leaves the
// name as it was.
TEST(SettingsCommands, StatusFileAndWorkingDirectoryEcho)
{
    // The commands here are bound, echoed and reset but never executed, so neither the status path
    // nor the folder has to exist.
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* command;
        const char* statement;
        const char* echo;
        const char* kept;
    } cases[] = {
        {"SetStatusFile", "SetStatusFile(file_name='run/status.txt')",
         "executing a SetStatusFile command\n    file_name         : run/status.txt\n", "run/status.txt"},
        {"SetWorkingDirectory", "SetWorkingDirectory(directory='../work dir')",
         "executing a SetWorkingDirectory command\n    directory         : ../work dir\n", "../work dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        KclCommand& command = Command(table, c.command);
        Bind(command, c.statement);
        std::ostringstream out;
        command.Echo(out);
        EXPECT_EQ(out.str(), c.echo);
        command.Reset();
        // The field is reached through the command's bindings by parameter name, since only the
        // base type is at hand. The cast below depends on both of these parameters being bound to
        // String fields.
        const KclBinding* field = command.bindings.Find(std::string(c.command) == "SetStatusFile" ? "file_name" : "directory");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(std::string(static_cast<const String*>(field->field)->CStr()), c.kept);
    }
}

// Runs the commands of one table against the receiving core, one after another. Sharing the table
// matters: the checks on what a later call inherits, or does not, only mean something when the
// same command object is used again.
TEST(SettingsCommands, WhatTheCoreReceives)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);

    // The edge defaults are the configuration variables' built-in values.
    RunCall(Command(table, "SetEdgeParameters"), "SetEdgeParameters()");
    // Literal numbers on purpose: these fix the built-in defaults themselves, so a configuration
    // that changes these variables would fail here.
    EXPECT_EQ(core.kink, 150.0);
    EXPECT_FALSE(core.seed);
    EXPECT_EQ(core.planar, 179.0);
    EXPECT_EQ(core.facets, 5);
    EXPECT_TRUE(core.lineCoords.empty());
    EXPECT_TRUE(core.infinite.empty());
    EXPECT_TRUE(core.tolerances.empty());
    RunCall(Command(table, "SetEdgeParameters"),
        "SetEdgeParameters(kink_angle=120.5, do_planar_seed=true, planar_angle=170, planar_facets=8, "
        "retain_lines=[[0,0,0],[1,2,3]], retain_infinite_extent=[true,false], retain_tolerance=[0.01,0.5])");
    // Each of the four scalars was given a value other than its default, so an argument bound to
    // the wrong field, or not bound, shows up.
    EXPECT_EQ(core.kink, 120.5);
    EXPECT_TRUE(core.seed);
    EXPECT_EQ(core.planar, 170.0);
    EXPECT_EQ(core.facets, 8);
    EXPECT_EQ(core.lineCoords, (std::vector<double>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(core.infinite, (std::vector<bool>{true, false}));
    EXPECT_EQ(core.tolerances, (std::vector<double>{0.01, 0.5}));
    // The retained lines are settings: a call that omits them hands the core the last ones.
    RunCall(Command(table, "SetEdgeParameters"), "SetEdgeParameters()");
    // Scalars and lists part ways here. The kink angle goes from 120.5 back to 150 because binding
    // puts the default in for an omitted scalar, while the omitted lists keep the two points of
    // the call before.
    EXPECT_EQ(core.kink, 150.0);
    EXPECT_EQ(core.lineCoords, (std::vector<double>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(core.infinite, (std::vector<bool>{true, false}));
    EXPECT_EQ(core.tolerances, (std::vector<double>{0.01, 0.5}));

    // Loaded in the same way as the command's own defaults, so the comparison holds whatever the
    // settings file on this machine says.
    Msh3D::MeshParams settings;
    settings.LoadSettings();
    RunCall(Command(table, "SetMeshingParameters"), "SetMeshingParameters()");
    EXPECT_TRUE(core.mesh == settings);
    // Checked by itself, so that the material name is covered whatever the equality of the record
    // takes in.
    EXPECT_EQ(core.mesh.inclusion_mat_name, settings.inclusion_mat_name);
    RunCall(Command(table, "SetMeshingParameters"),
        "SetMeshingParameters(volume_meshing_method=ANSYS, max_gen_elems=2000, start_node_num=1001, "
        "optimal_size_factor=0.5, ansys_executable='/opt/a b/ansys', inclusion_material=steel)");
    // The method arrives as the enum value although the statement gave a word: Execute turns the
    // word into the record's field before the whole record is handed over.
    EXPECT_EQ(core.mesh.volume_meshing, Msh3D::MeshParams::ANSYS);
    EXPECT_EQ(core.mesh.max_generated_elems, 2000);
    EXPECT_EQ(core.mesh.start_node_num, 1001);
    EXPECT_EQ(core.mesh.optimal_size_factor, 0.5);
    EXPECT_EQ(std::string(core.mesh.ansys_executable.CStr()), "/opt/a b/ansys");
    EXPECT_EQ(std::string(core.mesh.inclusion_mat_name.CStr()), "steel");
    // Each call starts from the defaults, not from the call before.
    RunCall(Command(table, "SetMeshingParameters"), "SetMeshingParameters(volume_meshing_method=ABAQUS)");
    EXPECT_EQ(core.mesh.volume_meshing, Msh3D::MeshParams::ABAQUS);
    // The 2000 of the call before is gone, as is the start node 1001 below, since omitted meshing
    // parameters are bound to their defaults again.
    EXPECT_EQ(core.mesh.max_generated_elems, settings.max_generated_elems);
    EXPECT_EQ(core.mesh.start_node_num, 1);
    core.calls.clear();
    try {
        RunCall(Command(table, "SetMeshingParameters"), "SetMeshingParameters(volume_meshing_method=ansys)");
        // Reached only when nothing was thrown. The spelling differs from the accepted ANSYS in
        // case alone, which shows that the match is exact.
        ADD_FAILURE() << "a method word in lower case was taken";
    } catch (const KclPlayback::InvalidWord& e) {  // refused at its parameter
        EXPECT_EQ(std::string(e.word.CStr()), "ansys");
    }
    EXPECT_TRUE(core.calls.empty());

    RunCall(Command(table, "SetUserExtensionsFile"),
        "SetUserExtensionsFile(file_name='hooks.py', flags=[USER_KINK_ANG,USER_END_STEP,USER_INITIALIZE])");
    EXPECT_EQ(std::string(core.name.CStr()), "hooks.py");
    // The codes come in the order of the statement: USER_KINK_ANG is 8, USER_END_STEP 128 and
    // USER_INITIALIZE 1. Sorting would give 1, 8, 128, and a mask the single number 137.
    EXPECT_EQ(core.flags, (std::vector<int>{8, 128, 1}));
    // The command asks the core to load the file as part of the call; the recording test below
    // passes false instead to leave the file alone.
    EXPECT_TRUE(core.load);
    core.calls.clear();
    try {
        // USER_KINK is the beginning of the valid USER_KINK_ANG, so this also shows that a prefix
        // is not enough to pick a hook.
        RunCall(Command(table, "SetUserExtensionsFile"), "SetUserExtensionsFile(file_name='hooks.py', flags=[USER_KINK])");
        ADD_FAILURE() << "an unknown hook word was taken";
    } catch (const KclPlayback::InvalidWord& e) {
        EXPECT_EQ(std::string(e.word.CStr()), "USER_KINK");
    }
    EXPECT_TRUE(core.calls.empty());

    RunCall(Command(table, "SetLoadSchedule"), "SetLoadSchedule(file_name='mission.txt')");
    EXPECT_EQ(std::string(core.name.CStr()), "mission.txt");
    RunCall(Command(table, "SetStatusFile"), "SetStatusFile(file_name='status.txt')");
    EXPECT_EQ(std::string(core.name.CStr()), "status.txt");
}

// Every key the core records for these commands binds to a parameter of the recorded type.
TEST(SettingsCommands, EveryRecordedKeyIsAParameterOfItsRecordedType)
{
    // The relative names used below are looked up in a scratch folder, so the missing files are
    // really missing and nothing is left in the source tree.
    KelTest::InTempDir here("kel_kcl_settings_keys");
    KCore::KELCore core;
    std::ostringstream* record = KelTest::RecordCommands(core);
    // Lets the test go on past an operation that fails on its missing file. The call is still
    // expected in the record, so the core has to record it before it tries the file. Only the
    // library's own exceptions are swallowed.
    const auto tryIt = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const KTools::ExceptBase&) {
        }
    };
    // The four scalars differ from the defaults 150, false, 179 and 5, and the lists are not
    // empty, so a key that is left out at its default still gets written here.
    core.SetEdgeParameters(140.0, true, 170.0, 7, {Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, {true, false}, {0.1, 0.2});
    using MP = Msh3D::MeshParams;
    // Starts from the settings and then moves the fields away from them, because a meshing
    // parameter equal to its setting is not recorded. A new parameter of the command needs a line
    // here too, or the search over the descriptors at the end of this test fails.
    MP all;
    all.LoadSettings();
    all.max_generated_elems = 77;
    all.max_vol_restarts = 9;
    // The switches are negated instead of set to a fixed value, so they differ from the settings
    // whichever way a settings file has them.
    all.do_all_planar_surf_mesh = !all.do_all_planar_surf_mesh;
    all.do_3d_surface_smoothing = !all.do_3d_surface_smoothing;
    all.do_coarsen_crack_mouth = !all.do_coarsen_crack_mouth;
    all.do_surface_refine = !all.do_surface_refine;
    all.do_not_coarsen_uncracked = !all.do_not_coarsen_uncracked;
    all.do_crack_proximity_refine = !all.do_crack_proximity_refine;
    all.surf_ref_bdry_factor = 1.1;
    all.surf_near_bdry_factor = 0.2;
    all.surf_max_intern_ratio = 10.0;
    all.surf_dens_decay_ratio = 1.3;
    all.surf_curvature_factor = 0.4;
    all.surf_curvature_limit = 0.3;
    all.surf_front_decay_ratio = 2.5;
    all.optimal_sphere_factor = 0.9;
    all.optimal_size_factor = 0.8;
    all.volume_refine_factor = 0.7;
    all.start_node_num = 11;
    all.start_elem_num = 12;
    all.write_files_only = !all.write_files_only;
    all.use_new_insert_lib = !all.use_new_insert_lib;
    all.inclusion_mat_name = "inc";
    all.volume_meshing = MP::ANSYS;
    all.ansys_executable = "/x/ansys";
    all.ansys_license = "lic";
    core.SetMeshingParameters(all);
    // A second record for the other outside mesher: one call records the programs of its chosen
    // method only, so abaqus_executable needs a call of its own.
    MP abaqus;
    abaqus.LoadSettings();
    abaqus.volume_meshing = MP::ABAQUS;
    abaqus.abaqus_executable = "/x/abq";
    core.SetMeshingParameters(abaqus);
    tryIt([&] { core.SetLoadSchedule("missing_schedule.txt"); });
    core.SetStatusFile("status.txt");
    GrowthVariables variables;
    variables.dist_step = 0.3;
    variables.scale_node = 0.25;
    GrowthParams growth;
    // The growth parameters are recorded twice, once by value and once with a file, as the two
    // forms write different keys. The file does not exist, so the second goes through tryIt.
    core.SetGrowthParams(&growth, variables, nullptr);
    const String growthFile("missing_growth.txt");
    tryIt([&] { core.SetGrowthParams(&growth, variables, &growthFile); });
    // With false the core records the call without importing hooks.py, which is not there.
    core.SetUserExtensionsFile("hooks.py", {KCore::KELCore::USER_NEW_POINT, KCore::KELCore::USER_TIME_RATE}, false);
    core.SetWorkingDirectory(".");
    // A folder that cannot be entered raises nothing and is recorded all the same, which is why
    // SetWorkingDirectory is expected twice in the list below.
    core.SetWorkingDirectory("no_such_folder");
    core.SetTrimRegions({2, 5});
    // The record of all the calls together. The search at the end of the test runs over this whole
    // text, so a parameter may come from either of the two SetMeshingParameters calls.
    const std::string text = record->str();

    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    // Binds the recorded statements to a command table and returns their names in order, so the
    // list below also checks that no call was dropped or added.
    const std::vector<std::string> seen = KelTest::ExpectRecordedKeysBind(table, text);
    EXPECT_EQ(seen, (std::vector<std::string>{"SetEdgeParameters", "SetMeshingParameters", "SetMeshingParameters",
                                              "SetLoadSchedule", "SetStatusFile", "SetGrowthParams", "SetGrowthParams",
                                              "SetUserExtensionsFile", "SetWorkingDirectory",
                                              "SetWorkingDirectory", "SetTrimRegions"}))
        << text;
    // Every parameter of SetMeshingParameters but the method's programs for the other mesher was
    // recorded by the first call.
    for (const KclParamDesc& d : Command(table, "SetMeshingParameters").descriptors)
        EXPECT_NE(text.find(std::string(d.name.CStr()) + "="), std::string::npos) << d.name.CStr() << "\n" << text;
}

// Meshing parameters at the settings' defaults record nothing; those that differ replay into
// the same meshing parameters and the same record.
TEST(SettingsCommands, MeshingParametersReplayAlike)
{
    KelTest::InTempDir here("kel_kcl_settings_mesh");
    using MP = Msh3D::MeshParams;
    std::string first;
    MP given;
    // The replay test depends on this starting point: the first call passes it unchanged, and the
    // fields set later are the only ones that should reach the record.
    given.LoadSettings();
    {
        // The recording core lives in a block of its own, so the one that replays shares nothing
        // with it but the text in first.
        KCore::KELCore core;
        std::ostringstream* record = KelTest::RecordCommands(core);
        core.SetMeshingParameters(given);
        // No text at all, not even a call with empty parentheses.
        EXPECT_EQ(record->str(), "");
        given.start_node_num = 5001;
        given.start_elem_num = 4001;
        given.volume_refine_factor = 0.625;
        given.max_vol_restarts = 7;
        given.volume_meshing = MP::ABAQUS;
        // The blank in the path makes the record quote it properly, or the playback would not give
        // the same string back.
        given.abaqus_executable = "/opt/abq dir/abaqus";
        core.SetMeshingParameters(given);
        // A second command after the meshing one, so the replay must also find where one recorded
        // statement ends and the next begins.
        core.SetEdgeParameters(135.0, false, 179.0, 5, {}, {}, {});
        first = record->str();
    }
    KCore::KELCore core;
    std::ostringstream* again = KelTest::RecordCommands(core);
    ASSERT_EQ(KelTest::PlayOnTestTable(core, first), 0) << first;
    // The replaying core records as it plays, so equal texts mean that a record can be replayed
    // over and over without drifting.
    EXPECT_EQ(again->str(), first);
    EXPECT_TRUE(core.MeshingParameters() == given);
    EXPECT_EQ(core.EdgeParams().kink_angle, 135.0);
}

// Copies into a standard vector, which can be compared with the expected ids and is printed by the
// test library when they differ.
std::vector<int> Ids(const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }

// The trim regions a core records play back into a fresh core as the same ids in the same order;
// an empty list, which the core records as a call without the list, empties the regions a core
// held.
TEST(SettingsCommands, TrimRegionsPlayBackFromTheirRecord)
{
    KelTest::InTempDir here("kel_kcl_settings_trim");
    const struct {
        std::vector<int> given;
        // The exact text, including the line break before each statement. The last case shows that
        // a repeated id and a negative one are kept as given, neither merged nor sorted.
        const char* recorded;
    } cases[] = {
        {{2, 5}, "\nSetTrimRegions(\n    regions=[2,5])\n"},
        {{}, "\nSetTrimRegions()\n"},
        {{7, -1, 7}, "\nSetTrimRegions(\n    regions=[7,-1,7])\n"},
    };
    // Declared outside the loop so that it carries its regions over: the empty second case meets a
    // core that still holds 2 and 5, and has to clear them.
    KCore::KELCore played;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        KCore::KELCore recording;
        std::ostringstream* record = KelTest::RecordCommands(recording);
        List<int> given;
        for (const int id : c.given) given.Append(id);
        // The return value is the number of ids handed in, with repeats counted: 7,-1,7 gives 3.
        EXPECT_EQ(recording.SetTrimRegions(given), static_cast<int>(c.given.size()));
        EXPECT_EQ(record->str(), c.recorded);
        // A fresh core, and the one that holds the regions of the case before.
        KCore::KELCore fresh;
        ASSERT_EQ(KelTest::PlayOnTestTable(fresh, record->str()), 0);
        EXPECT_EQ(Ids(fresh.NoCrackRegions()), c.given);
        ASSERT_EQ(KelTest::PlayOnTestTable(played, record->str()), 0);
        EXPECT_EQ(Ids(played.NoCrackRegions()), c.given);
    }
    // The list of one statement is not the next one's.
    ASSERT_EQ(KelTest::PlayOnTestTable(played, "SetTrimRegions(regions=[3])\nSetTrimRegions()\n"), 0);
    // The second statement of the same playback omits the list, so the 3 of the first must be
    // gone. This is the opposite of the retained lines of SetEdgeParameters, which outlast their
    // statement.
    EXPECT_EQ(Ids(played.NoCrackRegions()), std::vector<int>{});
}

// A region id that is not an integer stops the playback with a parameter error that names the
// line of the statement's parameter, before the core is called; the regions stay as they were. A
// hand-written "[]" is a list of no type, which a number list refuses like any other parameter.
TEST(SettingsCommands, TrimRegionsThatAreNotIntegersAreAParameterError)
{
    KelTest::InTempDir here("kel_kcl_settings_trim_bad");
    // A list the language cannot read is a parse error at the same line.
    const struct {
        // Status 3 is a value that was read but refused by its parameter, 4 a text that could not
        // be read. A lone bare word still makes a readable list, while a number followed by a bare
        // word does not. 2147483648 is one more than the largest 32-bit int.
        const char* value;
        int status;
    } cases[] = {{"[two]", 3},  {"['2']", 3}, {"2", 3},     {"[[2, 5]]", 3},
                 {"[true]", 3}, {"[]", 3},    {"[2147483648]", 3}, {"[2, five]", 4}};
    for (const auto& [value, status] : cases) {
        SCOPED_TRACE(value);
        KCore::KELCore core;
        // Puts a region into the core behind the commands' back. The final value of just 1 then
        // shows two things: the good first statement replaced the 9 instead of adding to it, and
        // the bad one changed nothing.
        KelTest::FlawsOf(core).noCrackRegions.Append(9);
        const std::string text =
            std::string("# regions\nSetTrimRegions(regions=[1])\n\nSetTrimRegions(\n    regions=") + value + ")\n";
        const KelTest::LoggedPlay play = KelTest::PlayLogged(core, text);
        EXPECT_EQ(play.status, status) << play.errors;
        // Only a refused parameter is named in parentheses; a parse error has no parameter to name
        // yet, so there the line number alone is checked.
        if (status == 3) {
            EXPECT_NE(play.errors.find("(regions)"), std::string::npos) << play.errors;
        }
        EXPECT_NE(play.errors.find("line 5"), std::string::npos) << play.errors;
        EXPECT_EQ(Ids(core.NoCrackRegions()), std::vector<int>{1});
    }
}

// A folder that cannot be entered: the core, the recorder and the process stay where they were.
TEST(SettingsCommands, AWorkingDirectoryThatCannotBeEntered)
{
    KelTest::InTempDir here("kel_kcl_settings_dir");
    std::filesystem::create_directory("inner");
    // Kept as a full path, since the process directory changes below and a relative one would
    // change its meaning with it.
    const std::filesystem::path start = std::filesystem::current_path();
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    RunCall(Command(table, "SetWorkingDirectory"), "SetWorkingDirectory(directory='inner')");
    EXPECT_EQ(std::filesystem::current_path(), start / "inner");
    // The core keeps the name as it was given, not the full path that the process reports.
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), "inner");
    // Returns normally, since the core only warns. The name is looked up from inside inner by now,
    // where no such folder exists either.
    RunCall(Command(table, "SetWorkingDirectory"), "SetWorkingDirectory(directory='no_such_folder')");
    EXPECT_EQ(std::filesystem::current_path(), start / "inner");
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), "inner");
    EXPECT_EQ(std::string(core.CommandRecorder().directory.CStr()), "inner");
    // The command moved the whole process, not just the core, so the directory is put back for
    // whatever runs after this in the same process.
    std::filesystem::current_path(start);
}

// A user extension file with a syntax error: 209 from the command, and the next command runs.
TEST(SettingsCommands, AUserExtensionFileThatDoesNotImport)
{
    const std::string dir = KelTest::TempDir("kel_kcl_settings_ue");
    // The colon straight after the opening parenthesis cannot be parsed as Python, so the import
    // fails before any hook could be looked up in the file.
    KelTest::WriteFile(dir + "/broken.py", "def on_kink_angle(:\n");
    // A plain core and not the receiving one, because the file must really be loaded for the error
    // to arise.
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    try {
        RunCall(Command(table, "SetUserExtensionsFile"),
            "SetUserExtensionsFile(file_name='" + dir + "/broken.py', flags=[USER_KINK_ANG])");
        ADD_FAILURE() << "a file with a syntax error was loaded";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 209);
    }
    // The same table and core go on working: the failure above left neither the extension command
    // nor the user-hook host in a state that blocks another command.
    RunCall(Command(table, "SetEdgeParameters"), "SetEdgeParameters(kink_angle=100)");
    EXPECT_EQ(core.EdgeParams().kink_angle, 100.0);
}

// A growth parameters file skips the growth parameter group: a load schedule file that does not
// open, which ends a call without the file with status 2, is then not looked at.
TEST(SettingsCommands, GrowthParamsFromAFileSkipTheGroup)
{
    ReceivingCore core;
    KclCommandTable table;
    std::ostringstream log;
    KelTest::EnterProgramCommands(table, core, &log);
    // The call goes through although the schedule file does not exist, which is the proof that the
    // group was skipped. The variables are a group of their own: dist_step still reaches the core
    // along with the file.
    RunCall(Command(table, "SetGrowthParams"),
            "SetGrowthParams(file_name='growth.txt', load_schedule='no_such_schedule.txt', dist_step=0.25)");
    ASSERT_EQ(core.calls, (std::vector<std::string>{"SetGrowthParams"}));
    EXPECT_TRUE(core.growthFile);
    EXPECT_EQ(std::string(core.name.CStr()), "growth.txt");
    EXPECT_EQ(core.variables.dist_step, 0.25);

    core.calls.clear();
    std::ostringstream errors;
    // The failure message goes to the standard error stream, so its buffer is swapped for a local
    // one. The old buffer has to be put back before errors goes out of scope, or the stream would
    // write into a destroyed buffer.
    std::streambuf* err = std::cerr.rdbuf(errors.rdbuf());
    int status = 0;
    {
        // While this is in scope, a fatal failure arrives as a KclPlaybackStopped that carries the
        // status, instead of ending the test program. The inner block puts the earlier handler
        // back before the last call.
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            RunCall(Command(table, "SetGrowthParams"), "SetGrowthParams(load_schedule='no_such_schedule.txt')");
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
    }
    std::cerr.rdbuf(err);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(core.calls.empty());

    // The schedule name of the failed call must not linger in the command: if it did, this call
    // would stop in the same way and never reach the core.
    RunCall(Command(table, "SetGrowthParams"), "SetGrowthParams()");
    ASSERT_EQ(core.calls, (std::vector<std::string>{"SetGrowthParams"}));
    EXPECT_FALSE(core.growthFile);
}

// The echo lines in the playback log, typed from the echo table: SetEdgeParameters' retained
// lines only when there are some, with their own label width; SetUserExtensionsFile under its
// registered name, flags always.
TEST(SettingsCommands, EdgeAndExtensionEchoLines)
{
    KelTest::InTempDir here("kel_kcl_settings_echo");
    ReceivingCore core;
    // The receiving core lets the extension statement play without a hooks.py on disk.
    const KelTest::LoggedPlay played = KelTest::PlayLogged(
        core,
        "SetEdgeParameters()\n"
        "SetEdgeParameters(kink_angle=120.5, do_planar_seed=true, planar_facets=8, retain_lines=[[0,0,0],[1,2.5,3]],\n"
        "  retain_infinite_extent=[true,false], retain_tolerance=[0.01,1.234e-06])\n"
        "SetUserExtensionsFile(file_name='hooks.py', flags=[USER_KINK_ANG,USER_INITIALIZE])\n");
    ASSERT_EQ(played.status, 0) << played.errors;
    // Switches print as 0 or 1 and whole numbers without a decimal point. Ordinary labels are
    // padded to 18, the retained ones to 23. The blank line after each command comes from the
    // playback log, not from Echo, whose own text ends with its last field.
    EXPECT_EQ(played.log,
              "executing a SetEdgeParameters command\n"
              "    kink_angle        : 150\n"
              "    do_planar_seed    : 0\n"
              "    planar_angle      : 179\n"
              "    planar_facets     : 5\n"
              "\n"
              "executing a SetEdgeParameters command\n"
              "    kink_angle        : 120.5\n"
              "    do_planar_seed    : 1\n"
              "    planar_angle      : 179\n"
              "    planar_facets     : 8\n"
              "    retain_lines           : [[0,0,0],[1,2.5,3]]\n"
              "    retain_infinite_extent : [1,0]\n"
              "    retain_tolerance       : [0.01,1.234e-06]\n"
              "\n"
              "executing a SetUserExtensionsFile command\n"
              "    file_name         : hooks.py\n"
              "    flags             : [USER_KINK_ANG,USER_INITIALIZE]\n"
              "\n");
    // The codes in the order given, not a mask.
    EXPECT_EQ(core.flags, (std::vector<int>{8, 1}));
}

// SetMeshingParameters echoes only the fields that differ from the meshing settings, in the
// table's order, labels padded to 32; the outside mesher's program lines follow the method.
TEST(SettingsCommands, MeshingEchoListsOnlyTheFieldsThatDiffer)
{
    KelTest::InTempDir here("kel_kcl_settings_mesh_echo");
    Msh3D::MeshParams settings;
    settings.LoadSettings();
    // The expected lines below rest on this. With ANSYS as the setting, for instance, the case
    // that asks for ANSYS would no longer differ and the one that asks for KELVANE would.
    ASSERT_EQ(settings.volume_meshing, Msh3D::MeshParams::OWN) << "a settings file chose another volume mesher";
    // The ANSYS case gives neither program nor licence, yet both lines are echoed with the values
    // from the settings, so the expected text is built from them here. They are shown because of
    // the method, not because they differ.
    const std::string licence = settings.ansys_license.CStr();
    const std::string program = settings.ansys_executable.CStr();
    const struct {
        const char* statement;
        std::string lines;
    } cases[] = {
        {"SetMeshingParameters()", ""},
        // Fields outside the echo list (start numbers, volume factors) are not shown.
        {"SetMeshingParameters(start_node_num=7, optimal_size_factor=0.5, volume_refine_factor=0.25)", ""},
        {"SetMeshingParameters(inclusion_material=steel, volume_meshing_method=ABAQUS, abaqus_executable='/opt/abq',\n"
         "  surf_curvature_refinement_factor=0.6, do_surface_refinement=true, max_gen_elems=1234,\n"
         "  do_surface_smoothing=true, surf_near_bdry_factor=0.35)",
         "    max_gen_elems                   : 1234\n"
         "    surf_near_bdry_factor           : 0.35\n"
         "    do_surface_smoothing            : 1\n"
         "    do_surface_refinement           : 1\n"
         "    surf_curvature_refinement_factor: 0.6\n"
         "    volume_meshing_method           : ABAQUS\n"
         "    abaqus_executable               : /opt/abq\n"
         "    inclusion_material              : steel\n"},
        {"SetMeshingParameters(volume_meshing_method=ANSYS)",
         "    volume_meshing_method           : ANSYS\n"
         "    ansys_executable                : " + program + "\n"
         "    ansys_license                   : " + licence + "\n"},
        {"SetMeshingParameters(volume_meshing_method=KELVANE)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ReceivingCore core;
        const KelTest::LoggedPlay played = KelTest::PlayLogged(core, std::string(c.statement) + "\n");
        ASSERT_EQ(played.status, 0) << played.errors;
        // The statement with many fields names the material first, and it is still echoed last:
        // the order comes from the echo table and not from the script.
        EXPECT_EQ(played.log, "executing a SetMeshingParameters command\n" + c.lines + "\n");
    }
    // A method word in lower case: refused at its parameter with the words it takes, the core
    // not called.
    ReceivingCore core;
    const KelTest::LoggedPlay played = KelTest::PlayLogged(core, "SetMeshingParameters(volume_meshing_method=ansys)\n");
    // Status 3 again marks a refused parameter, the playback's counterpart of the InvalidWord that
    // a direct binding throws.
    EXPECT_EQ(played.status, 3);
    EXPECT_NE(played.errors.find("    volume_meshing_method: ansys\n    volume_meshing_method takes one of: KELVANE, "
                                 "ANSYS, ABAQUS\n"),
              std::string::npos)
        << played.errors;
    EXPECT_TRUE(core.calls.empty());
}

// Reset leaves every field of these commands as it is (no list of theirs is emptied): a later
// call that omits a list hands the core the list of the call before.
TEST(SettingsCommands, ResetLeavesTheFieldsAsTheyAre)
{
    ReceivingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    // The fields belong to the concrete class, while the table only knows the base. A cast of a
    // reference throws if the table held another type under this name, so no null check is needed.
    auto& edges = dynamic_cast<PCmdSetEdgeParameters&>(Command(table, "SetEdgeParameters"));
    Bind(edges, "SetEdgeParameters(kink_angle=90, retain_lines=[[1,1,1]], retain_infinite_extent=[true], "
                "retain_tolerance=[0.5])");
    edges.Reset();
    EXPECT_EQ(edges.kinkAngle, 90.0);
    EXPECT_EQ(edges.retainLines.Count(), 1);
    EXPECT_EQ(edges.retainInfiniteExtent.Count(), 1);
    EXPECT_EQ(edges.retainTolerance.Count(), 1);
    auto& mesh = dynamic_cast<PCmdSetMeshingParameters&>(Command(table, "SetMeshingParameters"));
    Bind(mesh, "SetMeshingParameters(max_gen_elems=55, volume_meshing_method=ABAQUS)");
    mesh.Reset();
    // The number was bound straight into the record, the method word into a string field of its
    // own. Nothing was executed here, so the word has not been carried into the record yet.
    EXPECT_EQ(mesh.record.max_generated_elems, 55);
    EXPECT_EQ(std::string(mesh.volumeMeshingMethod.CStr()), "ABAQUS");
    auto& hooks = dynamic_cast<PCmdSetUserExtensionsFile&>(Command(table, "SetUserExtensionsFile"));
    RunCall(hooks, "SetUserExtensionsFile(file_name='a.py', flags=[USER_END_STEP])");
    // Leaves out the flags but not the file name, which is required. The core therefore gets the
    // new file together with the hook of the call before, code 128.
    RunCall(hooks, "SetUserExtensionsFile(file_name='b.py')");
    EXPECT_EQ(std::string(core.name.CStr()), "b.py");
    EXPECT_EQ(core.flags, (std::vector<int>{128}));
}
