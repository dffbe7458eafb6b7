// Outside volume meshing through the analysis-code wrappers. The program run is the user's
// setting, never the executable the mesh parameters carry.
#include "core/wrappers/outside_mesher.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <stdlib.h>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/file_read_error.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;

using KelTest::InTempDir;

// A void (an ellipsoid of semi-axes 1, 2, 3 mm) put into the demo block with ABAQUS as the
// outside volume mesher: the ABAQUS stand-in (tetgen behind it) fills the written surface mesh.
TEST(InstallOutsideMesher, AbaqusFillsTheSurfaceMeshAroundAVoidInTheBlock)
{
    ASSERT_TRUE(KelTest::StandinHasTetgen()) << "the ABAQUS stand-in's volume meshing needs tetgen";
    InTempDir here("kel_outside_mesher");
    // The user's choice of program for this test only: later work in the process sees none.
    struct ProgramSetting {
        ProgramSetting()
        {
            KTools::Settings::Instance().WriteString("kel_abaqus", "program", KelTest::StandinPath("abaqus").c_str());
        }
        ~ProgramSetting() { KTools::Settings::Instance().RemoveEntry("kel_abaqus", "program"); }
    } program;

    KCore::KELCore core;
    auto block = std::make_unique<FemModel>();
    const std::string deck = KelTest::TestData("demo/block_hex20.inp");
    ASSERT_TRUE(ReadAbaqusModel(*block, deck.c_str(), 0, 0, false));
    KelTest::ModelsOf(core).origModel = std::make_unique<FemModel>(*block);
    KelTest::ModelsOf(core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(core).origModel);
    KelTest::ModelsOf(core).model = std::move(block);
    KelTest::SetModelType(core, 4);
    KelTest::MeshingParametersOf(core).volume_meshing = Msh3D::MeshParams::ABAQUS;
    // As a received database file could carry it: never what is run.
    KelTest::MeshingParametersOf(core).abaqus_executable = "/bin/false";
    KCore::InstallOutsideMesher(core);
    ASSERT_TRUE(core.OutsideMesher());

    const auto cavity = ParametricFlaw::CreateVoid(0, {1, 2, 3});
    ASSERT_TRUE(cavity);
    // The outside mesh does not get the block's bottom support back (its node set comes back
    // empty from the mapping): the insertion says so and stops, naming the support ...
    try {
        core.InsertAndMeshFlaw(*cavity, nullptr);
        ADD_FAILURE() << "the lost bottom support was accepted";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, KCore::kLoadBalance);
        EXPECT_NE(std::string(e.message.CStr()).find("support on BOTTOM"), std::string::npos) << e.message.CStr();
    }
    // ... and, told to warn only, goes on with the outside mesh.
    struct WarnOnly {
        WarnOnly() { KTools::Settings::Instance().WriteString(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey, "1"); }
        ~WarnOnly() { KTools::Settings::Instance().RemoveEntry(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey); }
    } warnOnly;
    fs::remove("standin_calls.txt");
    try {
        ASSERT_TRUE(core.InsertAndMeshFlaw(*cavity, nullptr));
    } catch (const KCore::ExceptionBase& e) {
        FAIL() << "error " << e.code << " " << e.message.CStr();
    }

    // One run of the configured program, from its argument vector.
    std::ifstream calls("standin_calls.txt");
    ASSERT_TRUE(calls) << "the stand-in was not run here";
    std::stringstream text;
    text << calls.rdbuf();
    EXPECT_NE(text.str().find("noGUI=surf_to_vol.py"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("/bin/false"), std::string::npos) << text.str();

    // The block with its void, filled as tetrahedra: the void's nodes recorded on its facets'
    // hull.
    ASSERT_TRUE(core.CurrentModel()->HasNodeSet("all_void_nodes"));
    KTools::List<int> voidNodes;
    core.CurrentModel()->FindNodeSet("all_void_nodes")->GetIds(voidNodes, true);
    EXPECT_GT(voidNodes.Count(), 0);
    for (const int id : voidNodes) {
        const KTools::Vec3D& p = core.CurrentModel()->nodes.Lookup(id)->position;
        // The facets' corners lie on the ellipsoid; nothing of the void reaches past it by more
        // than the facets' sag.
        EXPECT_LE(std::sqrt(p.x * p.x / 1.0 + p.y * p.y / 4.0 + p.z * p.z / 9.0), 1.01) << id;
    }
    int quadraticTets = 0;
    for (auto it = core.CurrentModel()->elems.Begin(); it.Valid(); it.Next())
        quadraticTets += it.Value().nodes.Count() == 10 ? 1 : 0;
    EXPECT_EQ(quadraticTets, core.CurrentModel()->elems.Count());
    EXPECT_GT(quadraticTets, 0);
    EXPECT_EQ(core.ModelState() & 0x5, 0x5);
}

}  // namespace
