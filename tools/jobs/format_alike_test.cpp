// The same part in the three deck formats gives the crack-insertion mesher the same input: the
// demo block of twenty-node bricks, read from its ABAQUS deck and saved by the program as ANSYS
// and as NASTRAN, is opened from each deck and a shallow penny (radius 0.1, 0.2 under the loaded
// top face) is put in. The mesher's trace of what it was given (the region's nodes and elements,
// the nodes the supports keep, the flaw and the parameters) is the same from every deck, so the
// meshes that follow are the same too (no solve). From each deck the penny also goes in with
// templates of a fifth and of a quarter of its radius (a larger temp_radius is a way on that the
// refusal of templates of a tenth names): the mesh closes round the 0.2 between the crack and the
// loaded face, the front's corners lie on the penny's circle, and the cracked model carries the
// top face's load as the uncracked one does (the load check refuses it if a crack face took part
// of it).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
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

constexpr double kRadius = 0.1;
const Vec3D kCentre(0.0, 0.0, 9.8);

// Opens the deck into the core and puts the penny in with templates of `templateRadius`: true
// when it went in; else `message` holds what stopped it.
bool InsertPenny(KCore::KELCore& core, int modelType, const std::string& deck, double templateRadius,
                 std::string& message)
{
    core.OpenMeshModel(modelType, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    TemplateParams params;
    params.radii = {templateRadius};
    const auto penny = ParametricFlaw::CreateCrack(3, {kRadius, kRadius}, params);
    EXPECT_TRUE(penny);
    if (!penny) return false;
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::unique_ptr<FlawGeometry> placed(penny->Transformed(identity, kCentre));
    try {
        return core.InsertAndMeshFlaw(*placed, nullptr);
    } catch (const KTools::ExceptBase& e) {
        message = ExceptionMessageOf(e).CStr();
    }
    return false;
}

// What the mesher was given when the penny went in from the deck; the trace is written before
// the meshing, so it is kept whether the insertion goes on or not.
std::string MesherInput(int modelType, const std::string& deck)
{
    KCore::KELCore core;
    std::string message;
    InsertPenny(core, modelType, deck, 0.025, message);
    return Trace();
}

// The demo block saved as ANSYS and as NASTRAN in the current folder (block.cdb, block.bdf).
void SaveInTheOtherFormats(const std::string& abaqus)
{
    KCore::KELCore core;
    core.OpenMeshModel(KCore::kModelAbaqus, abaqus.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true,
                       false);
    core.SaveMeshModel("block.cdb", KCore::kModelAnsys, {});
    core.SaveMeshModel("block.bdf", KCore::kModelNastran, {});
}

TEST(FormatsAlike, TheDemoBlockSavedAsAnsysAndAsNastranFeedsTheMesherAsItsAbaqusDeckDoes)
{
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_formats_alike");
    const std::string abaqus = KelTest::TestData("demo/block_hex20.inp");
    SaveInTheOtherFormats(abaqus);
    const std::string fromAbaqus = MesherInput(KCore::kModelAbaqus, abaqus);
    // The rollers on the bottom face and the pinned corners keep their nodes: the mesher is told.
    ASSERT_GT(Count(fromAbaqus, "\nRVTX: "), 0) << fromAbaqus.substr(0, 2000);
    EXPECT_EQ(MesherInput(KCore::kModelAnsys, "block.cdb"), fromAbaqus);
    EXPECT_EQ(MesherInput(KCore::kModelNastran, "block.bdf"), fromAbaqus);
}

TEST(FormatsAlike, TheShallowPennyGoesInFromEveryDeckWithTheTopFacesLoadCarried)
{
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_formats_shallow");
    const std::string abaqus = KelTest::TestData("demo/block_hex20.inp");
    SaveInTheOtherFormats(abaqus);
    struct Deck {
        const char* name;
        int modelType;
        std::string path;
    };
    const Deck decks[] = {{"ABAQUS", KCore::kModelAbaqus, abaqus},
                          {"ANSYS", KCore::kModelAnsys, "block.cdb"},
                          {"NASTRAN", KCore::kModelNastran, "block.bdf"}};
    for (const Deck& deck : decks) {
        for (const double templateRadius : {kRadius / 5.0, kRadius / 4.0}) {
            SCOPED_TRACE(::testing::Message() << deck.name << ", template radius " << templateRadius);
            KCore::KELCore core;
            std::string message;
            ASSERT_TRUE(InsertPenny(core, deck.modelType, deck.path, templateRadius, message)) << message;
            KTools::List<KTools::List<int>> fronts;
            core.CurrentModel()->GetFrontNodeLists(fronts);
            ASSERT_EQ(fronts.Count(), 1);
            ASSERT_GE(fronts[0].Count(), 9);
            // Corners and mid-side nodes alternate along the front; the corners lie on the circle.
            for (int k = 0; k < fronts[0].Count(); k += 2) {
                const Vec3D d = core.CurrentModel()->nodes.Lookup(fronts[0][k])->position - kCentre;
                EXPECT_NEAR(d.z, 0.0, 1e-9) << k;
                EXPECT_NEAR(d.Length(), kRadius, 1e-6 * kRadius) << k;
            }
        }
    }
}

}  // namespace
