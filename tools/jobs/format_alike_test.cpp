// The same part in the three deck formats gives the crack-insertion mesher the same input: the
// demo block of twenty-node bricks, read from its ABAQUS deck and saved by the program as ANSYS
// and as NASTRAN, is opened from each deck and a shallow penny (radius 0.1, 0.2 under the loaded
// top face) is put in. The mesher's trace of what it was given (the region's nodes and elements,
// the nodes the supports keep, the flaw and the parameters) is the same from every deck, so the
// meshes that follow are the same too (no solve).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/base/except.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KTools::Vec3D;

// What the mesher was given in the insertion just made ("debug.tst" in the current folder).
std::string Trace()
{
    std::ifstream in("debug.tst", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Opens the deck and puts the penny in; the insertion may stop after the mesher has been fed
// (the ABAQUS deck's pressure on the top face is checked after the meshing): the trace is kept
// either way.
std::string MesherInput(int modelType, const std::string& deck)
{
    KCore::KELCore core;
    core.OpenMeshModel(modelType, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    TemplateParams params;
    params.radii = {0.025};
    const auto penny = ParametricFlaw::CreateCrack(3, {0.1, 0.1}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::unique_ptr<FlawGeometry> placed(penny->Transformed(identity, Vec3D(0.0, 0.0, 9.8)));
    try {
        core.InsertAndMeshFlaw(*placed, nullptr);
    } catch (const KTools::ExceptBase&) {
        // the load check's verdict on the ABAQUS deck's pressure: not what this test compares
    }
    return Trace();
}

TEST(FormatsAlike, TheDemoBlockSavedAsAnsysAndAsNastranFeedsTheMesherAsItsAbaqusDeckDoes)
{
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_formats_alike");
    const std::string abaqus = KelTest::TestData("demo/block_hex20.inp");
    {
        KCore::KELCore core;
        core.OpenMeshModel(KCore::kModelAbaqus, abaqus.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true,
                           false);
        core.SaveMeshModel("block.cdb", KCore::kModelAnsys, {});
        core.SaveMeshModel("block.bdf", KCore::kModelNastran, {});
    }
    const std::string fromAbaqus = MesherInput(KCore::kModelAbaqus, abaqus);
    // The rollers on the bottom face and the pinned corners keep their nodes: the mesher is told.
    ASSERT_GT(Count(fromAbaqus, "\nRVTX: "), 0) << fromAbaqus.substr(0, 2000);
    EXPECT_EQ(MesherInput(KCore::kModelAnsys, "block.cdb"), fromAbaqus);
    EXPECT_EQ(MesherInput(KCore::kModelNastran, "block.bdf"), fromAbaqus);
}

}  // namespace
