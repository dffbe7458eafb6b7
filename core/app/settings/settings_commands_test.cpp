// The settings commands: what each stores and records, the meshing parameters recorded only where
// they differ from the settings' defaults, the working directory kept on a failed change, and a
// broken user extension file refused with 209 while the core goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/rates/user_api.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::String;

// Starts recording the core's commands into a string stream the recorder owns.
std::ostringstream* Record(KELCore& core)
{
    auto* record = new std::ostringstream;
    core.StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
    return record;
}

TEST(SettingsCommands, UnitsAreStoredAndRecordedByTheirWords)
{
    // INCH 1, KSI 32, C 512, SI 2097152; MM 3, MPA 48, K 768.
    const int us = 1 | 32 | 512 | 2097152;
    const std::string fem =
        "\nSetUnits(\n    model_length=INCH,\n    model_stress=KSI,\n    temperature=C,\n"
        "    ZIDODI_units=SI)\n";
    KELCore core;
    std::ostringstream* record = Record(core);
    core.SetFemUnits(us);
    EXPECT_EQ(record->str(), fem);
    EXPECT_EQ(core.FemUnits().code, static_cast<std::uint32_t>(us));

    KELCore other;
    std::ostringstream* second = Record(other);
    other.SetUnits(us);
    EXPECT_EQ(second->str(), fem);
    EXPECT_EQ(other.FemUnits().code, static_cast<std::uint32_t>(us));

    record->str("");
    core.SetDisplayUnits(3 | 48 | 768);
    EXPECT_EQ(record->str(), "\nSetDisplayUnits(\n    model_length=MM,\n    model_stress=MPA,\n"
                             "    temperature=K)\n");
    EXPECT_EQ(core.DisplayUnits().code, 3u | 48u | 768u);
    EXPECT_EQ(core.FemUnits().code, static_cast<std::uint32_t>(us));
}

TEST(SettingsCommands, TrimRegionsAreReplacedInOrder)
{
    KELCore core;
    std::ostringstream* record = Record(core);
    KelTest::FlawsOf(core).noCrackRegions.Append(9);
    EXPECT_EQ(core.SetTrimRegions(List<int>{4, 1, 7}), 3);
    ASSERT_EQ(core.NoCrackRegions().Count(), 3);
    EXPECT_EQ(core.NoCrackRegions()[0], 4);
    EXPECT_EQ(core.NoCrackRegions()[1], 1);
    EXPECT_EQ(core.NoCrackRegions()[2], 7);
    EXPECT_EQ(record->str(), "\nSetTrimRegions(\n    regions=[4,1,7])\n");
    EXPECT_EQ(core.SetTrimRegions(List<int>()), 0);
    EXPECT_EQ(core.NoCrackRegions().Count(), 0);
    // No ids, no list: the language reads "[]" as no number list, and a call without one empties.
    EXPECT_EQ(record->str(), "\nSetTrimRegions(\n    regions=[4,1,7])\n\nSetTrimRegions()\n");
}

TEST(SettingsCommands, WorkingDirectoryStaysWhenTheFolderIsMissing)
{
    KelTest::InTempDir here("kel_set_wd");
    const std::filesystem::path start = std::filesystem::current_path();
    KELCore core;
    Record(core);
    KelTest::SetWorkingDirectoryName(core, start.c_str());
    KelTest::SettingsOf(core).recorder.SetDirectory(start.c_str());

    const std::string missing = (start / "no_such_folder").string();
    {
        KelTest::LogCapture log;
        EXPECT_FALSE(core.SetWorkingDirectory(missing.c_str()));
        EXPECT_EQ(log.Warnings("Error accessing directory: " + missing), 1);
        EXPECT_EQ(log.WarningsContaining("Work directory set to"), 0);
    }
    EXPECT_EQ(std::filesystem::current_path(), start);
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), start.string());
    EXPECT_EQ(std::string(core.CommandRecorder().directory.CStr()), start.string());

    {
        KelTest::LogCapture log;
        EXPECT_TRUE(core.SetWorkingDirectory(start.c_str()));
        EXPECT_EQ(log.WarningCount(), 0);
    }

    const std::filesystem::path sub = start / "sub";
    std::filesystem::create_directory(sub);
    {
        KelTest::LogCapture log;
        EXPECT_TRUE(core.SetWorkingDirectory(sub.c_str()));
        EXPECT_EQ(log.Warnings("Work directory set to: " + sub.string()), 1);
    }
    EXPECT_EQ(std::filesystem::current_path(), sub);
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), sub.string());
    EXPECT_EQ(std::string(core.CommandRecorder().directory.CStr()), sub.string());
}

TEST(SettingsCommands, MeshingParametersAtTheDefaultsRecordNothing)
{
    KELCore core;
    std::ostringstream* record = Record(core);
    Msh3D::MeshParams defaults;
    defaults.LoadSettings();
    defaults.surf_patch_vertex_factor = 7.5;  // not a recorded field
    core.SetMeshingParameters(defaults);
    EXPECT_EQ(record->str(), "");
    EXPECT_EQ(core.MeshingParameters().surf_patch_vertex_factor, 7.5);
}

TEST(SettingsCommands, MeshingParametersRecordEachFieldThatDiffers)
{
    using MP = Msh3D::MeshParams;
    struct Case {
        const char* what;
        void (*change)(MP&);
        const char* args;
    };
    const std::vector<Case> cases = {
        {"elements", [](MP& p) { p.max_generated_elems = 5000; }, "max_gen_elems=5000"},
        {"restarts", [](MP& p) { p.max_vol_restarts = 9; }, "max_vol_restarts=9"},
        {"planar", [](MP& p) { p.do_all_planar_surf_mesh = true; }, "all_planar_surf_meshing=true"},
        {"mouth", [](MP& p) { p.do_coarsen_crack_mouth = false; }, "do_coarsen_crack_mouth=false"},
        {"proximity", [](MP& p) { p.do_crack_proximity_refine = false; }, "do_crack_proximity_refinement=false"},
        {"boundary", [](MP& p) { p.surf_ref_bdry_factor = 1.75; }, "surf_refine_bdry_factor=1.75"},
        {"decay", [](MP& p) { p.surf_front_decay_ratio = 3.5; }, "surf_crack_front_decay_ratio=3.5"},
        {"files only", [](MP& p) { p.write_files_only = true; }, "do_prompt_for_file=true"},
        {"insert lib", [](MP& p) { p.use_new_insert_lib = false; }, "use_new_insert_lib=false"},
        {"sphere factor", [](MP& p) { p.optimal_sphere_factor = 0.85; }, "optimal_sphere_factor=0.85"},
        {"size factor", [](MP& p) { p.optimal_size_factor = 1.25; }, "optimal_size_factor=1.25"},
        {"refine factor", [](MP& p) { p.volume_refine_factor = 0.5; }, "volume_refine_factor=0.5"},
        {"first node", [](MP& p) { p.start_node_num = 100001; }, "start_node_num=100001"},
        {"first element", [](MP& p) { p.start_elem_num = 5001; }, "start_elem_num=5001"},
        {"numbers and a factor",
         [](MP& p) {
             p.start_elem_num = 7;
             p.start_node_num = 9;
             p.volume_refine_factor = 2.0;
         },
         "volume_refine_factor=2,\n    start_node_num=9,\n    start_elem_num=7"},
        {"ansys",
         [](MP& p) {
             p.volume_meshing = MP::ANSYS;
             p.ansys_executable = "/opt/m/ansys";
             p.ansys_license = "";
         },
         "volume_meshing_method=ANSYS,\n    ansys_executable='/opt/m/ansys',\n    ansys_license=\"\""},
        {"abaqus", [](MP& p) { p.volume_meshing = MP::ABAQUS; },
         "volume_meshing_method=ABAQUS,\n    abaqus_executable='abaqus.bat'"},
        {"inclusion", [](MP& p) { p.inclusion_mat_name = "steel"; }, "inclusion_material=steel"},
    };
    for (const Case& c : cases) {
        KELCore core;
        std::ostringstream* record = Record(core);
        MP params;
        params.LoadSettings();
        c.change(params);
        core.SetMeshingParameters(params);
        EXPECT_EQ(record->str(), std::string("\nSetMeshingParameters(\n    ") + c.args + ")\n") << c.what;
        EXPECT_TRUE(core.MeshingParameters() == params) << c.what;
    }
}

TEST(SettingsCommands, EdgeParametersWithoutAModelAreOnlyStored)
{
    KELCore core;
    std::ostringstream* record = Record(core);
    const List<KTools::Vec3D> line{KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0)};
    core.SetEdgeParameters(120.0, true, 170.0, 8, line, List<bool>{true}, List<double>{0.25});
    EXPECT_EQ(core.EdgeParams().kink_angle, 120.0);
    EXPECT_TRUE(core.EdgeParams().do_planar_seed);
    EXPECT_EQ(core.EdgeParams().planar_angle, 170.0);
    EXPECT_EQ(core.EdgeParams().planar_facets, 8);
    EXPECT_EQ(core.EdgeParams().retain_lines.Count(), 2);
    EXPECT_EQ(core.EdgeParams().retain_tolerance[0], 0.25);
    EXPECT_EQ(core.ModelRecon(), nullptr);
    EXPECT_EQ(record->str(), "\nSetEdgeParameters(\n    kink_angle=120,\n    do_planar_seed=true,\n"
                             "    planar_angle=170,\n    planar_facets=8,\n"
                             "    retain_lines=[[0,0,0],[1,0,0]],\n    retain_infinite_extent=[true],\n"
                             "    retain_tolerance=[0.25])\n");
    record->str("");
    core.SetEdgeParameters(150.0, false, 179.0, 5, List<KTools::Vec3D>(), List<bool>(), List<double>());
    EXPECT_EQ(record->str(), "\nSetEdgeParameters(\n    kink_angle=150)\n");
    EXPECT_EQ(core.EdgeParams().retain_lines.Count(), 0);
}

TEST(SettingsCommands, GrowthParamsWithoutAFileSetTheFemUnits)
{
    KELCore core;
    GrowthParams params;
    params.fem_units = 2 | 48 | 512;
    GrowthVariables variables;
    core.SetGrowthParams(&params, variables, nullptr);
    EXPECT_EQ(core.FemUnits().code, 2u | 48u | 512u);
    ASSERT_NE(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.StoredGrowthParams()->fem_units, params.fem_units);
    EXPECT_TRUE(core.ModelState() & KELCore::kStateGrowthParams);
    // No map in the parameters and nothing to build one from: none.
    EXPECT_EQ(core.StoredGrowthParams()->load_step_map, nullptr);
    EXPECT_EQ(core.StepMap(), nullptr);
    ASSERT_NE(core.StoredGrowthVariables(), nullptr);

    // A map the parameters carry becomes the core's.
    GrowthParams mapped;
    mapped.load_step_map = std::make_unique<LoadStepMap>();
    core.SetGrowthParams(&mapped, variables, nullptr);
    EXPECT_NE(core.StepMap(), nullptr);
    EXPECT_NE(core.StepMap(), mapped.load_step_map.get());
}

TEST(SettingsCommands, GrowthParamsFromAFileKeepTheFemUnits)
{
    const std::string dir = KelTest::TempDir("kel_set_gp");
    const String file = (dir + "/params.gp").c_str();
    {
        KELCore writer;
        GrowthParams params;
        params.fem_units = 1 | 16;
        GrowthVariables variables;
        writer.SetGrowthParams(&params, variables, nullptr);
        writer.SaveGrowthParams(file);
    }
    KELCore core;
    KelTest::SetFemUnits(core, Units(3u | 48u));
    GrowthVariables variables;
    core.SetGrowthParams(nullptr, variables, &file);
    ASSERT_NE(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.StoredGrowthParams()->fem_units, 1 | 16);
    EXPECT_EQ(core.FemUnits().code, 3u | 48u);

    const String missing = (dir + "/missing.gp").c_str();
    try {
        core.SetGrowthParams(nullptr, variables, &missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(std::string(e.message.CStr()), dir + "/missing.gp");
    }
    EXPECT_EQ(core.StoredGrowthParams()->fem_units, 1 | 16);
}

TEST(SettingsCommands, TemplateDefaultsAreACopy)
{
    KELCore core;
    TemplateParams params;
    params.radii = List<double>{0.5, 1.0};
    core.SetTemplateDefaults(params);
    params.radii[0] = 9.0;
    ASSERT_NE(core.StoredTemplates(), nullptr);
    EXPECT_EQ(core.StoredTemplates()->radii[0], 0.5);
}

TEST(SettingsCommands, UserExtensionFileWithoutLoadIsOnlyRecorded)
{
    KELCore core;
    std::ostringstream* record = Record(core);
    core.SetUserExtensionsFile("/no/such/hooks.py", {KELCore::USER_INITIALIZE, KELCore::USER_END_STEP}, false);
    EXPECT_EQ(record->str(), "\nSetUserExtensionsFile(\n    file_name='/no/such/hooks.py',\n"
                             "    flags=[USER_INITIALIZE,USER_END_STEP])\n");
}

TEST(SettingsCommands, ABrokenUserExtensionFileIs209AndTheCoreGoesOn)
{
    const std::string dir = KelTest::TempDir("kel_set_ue");
    KelTest::WriteFile(dir + "/broken.py", "def on_end_step(:\n");
    KelTest::WriteFile(dir + "/hooks.py", "def on_kink_angle():\n    return 0.5\ndef on_end_step():\n    return None\n");
    KELCore core;
    std::ostringstream* record = Record(core);
    try {
        core.SetUserExtensionsFile((dir + "/broken.py").c_str(), {KELCore::USER_KINK_ANG}, true);
        ADD_FAILURE() << "a file with a syntax error was loaded";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 209);
        EXPECT_EQ(std::string(e.message.CStr()), "Python Import Error");
    }
    EXPECT_NE(record->str().find("broken.py"), std::string::npos);
    EXPECT_EQ(core.SetTrimRegions(List<int>{2}), 1);

    core.SetUserExtensionsFile((dir + "/hooks.py").c_str(), {KELCore::USER_KINK_ANG, KELCore::USER_END_STEP}, true);
    EXPECT_EQ(UserAPI::Instance().HooksEnabled(), UserAPI::kOnKinkAngle | UserAPI::kOnEndStep);
}

TEST(SettingsCommands, AFailingInitialiseHookIs209)
{
    const std::string dir = KelTest::TempDir("kel_set_init");
    KelTest::WriteFile(dir + "/failing.py",
                       "def on_initialize():\n    raise RuntimeError('no start')\ndef on_end_step():\n    pass\n");
    KELCore core;
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    try {
        core.SetUserExtensionsFile((dir + "/failing.py").c_str(), {KELCore::USER_INITIALIZE}, true);
        ADD_FAILURE() << "a failing initialise hook passed";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 209);
        EXPECT_EQ(std::string(e.message.CStr()), "Python on_initialize Error");
        // Python's account of it goes with the error.
        EXPECT_EQ(ExceptionMessageOf(e).Find("User extension python error: Traceback (most recent call last):"), 0);
        EXPECT_GE(e.reason.Find("RuntimeError: no start"), 0) << e.reason.CStr();
    }
    // Without the flag the hook is not run.
    core.SetUserExtensionsFile((dir + "/failing.py").c_str(), {KELCore::USER_END_STEP}, true);
}

// Flags that ask for a hook the file does not define are an error naming the first such hook
// (in the order of the hook bits) and the file; the flags of hooks it defines load.
TEST(SettingsCommands, AFlagForAHookTheFileDoesNotDefineIs209)
{
    const std::string dir = KelTest::TempDir("kel_set_missing");
    const std::string file = dir + "/kink_only.py";
    KelTest::WriteFile(file, "def on_kink_angle():\n    return 0.5\n");
    struct Case {
        List<KELCore::UserExtFlags> flags;
        const char* missing;  // nullptr: loads
    } cases[] = {
        {{KELCore::USER_KINK_ANG}, nullptr},
        {{}, nullptr},
        {{KELCore::USER_START_STEP}, "on_start_step"},
        {{KELCore::USER_KINK_ANG, KELCore::USER_END_STEP}, "on_end_step"},
        {{KELCore::USER_END_STEP, KELCore::USER_NEW_POINT}, "on_new_point"},
        {{KELCore::USER_CYCLES_RATE}, "on_cycles_growth_rate"},
    };
    for (const Case& c : cases) {
        KELCore core;
        if (c.missing == nullptr) {
            EXPECT_NO_THROW(core.SetUserExtensionsFile(file.c_str(), c.flags, true));
            continue;
        }
        try {
            core.SetUserExtensionsFile(file.c_str(), c.flags, true);
            ADD_FAILURE() << c.missing << " was not missed";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 209);
            EXPECT_EQ(std::string(ExceptionMessageOf(e).CStr()),
                      "User extension python error: " + std::string(c.missing) + " is not defined in " + file);
        }
    }
}

TEST(SettingsCommands, TransferDataAnswersOverTheModelItWasBuiltOn)
{
    KTools::FemModel model;
    KelTest::BlockMesher(model).AddBlock(KTools::Vec3D(0, 0, 0), KTools::Vec3D(2, 1, 1), 2, 1, 1,
                                         KTools::FemModel::kBrick8);
    KTools::FemResults results;
    KELCore core;
    core.SetTransferModel(model, results);
    ASSERT_NE(core.TransferModelQueries(), nullptr);
    EXPECT_EQ(core.TransferModelQueries()->results, nullptr);
    struct Case {
        KTools::Vec3D point;
        double distance;
    };
    for (const Case& c : {Case{KTools::Vec3D(1.5, 0.5, 0.5), 0.0}, Case{KTools::Vec3D(2.5, 0.5, 0.5), 0.5}}) {
        int elem = 0;
        const KTools::ElemClass* cls = nullptr;
        KTools::Vec3D natural;
        double distance = -1.0;
        ASSERT_TRUE(KelTest::ModelsOf(core).transferModelQueries->FindElement(c.point, elem, cls, natural, distance, -1, true));
        EXPECT_NEAR(distance, c.distance, 1e-9);
    }
}

}  // namespace
