// Opening a mesh model through the installed ABAQUS wrapper: the demo block deck (20 x 20 x 20 mm,
// 4 x 4 x 4 20-node bricks, rollers on z = -10), the same deck without its material, and file
// names that a shell would take for commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::String;

// Reads in binary, so the text keeps the file's exact bytes when a test cuts it and writes it back
// in binary. If the deck cannot be read the string is empty, and the caller's keyword searches
// then fail.
std::string DemoDeck()
{
    std::ifstream in(KelTest::TestData("demo/block_hex20.inp"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tests share this one argument list, so they differ only in the file name. A failed open
// leaves here as an exception, which the failure tests catch to read its code and message.
void Open(KELCore& core, const String& file)
{
    core.OpenMeshModel(KCore::kModelAbaqus, file, "", {}, {}, "", false, nullptr, nullptr, true, true, false);
}

TEST(OpenMeshModelAbaqus, TheDemoBlockBecomesTheCurrentAndUncrackedModel)
{
    KCore::InstallCodeWrappers();
    KELCore core;
    Open(core, KelTest::TestData("demo/block_hex20.inp").c_str());
    ASSERT_TRUE(core.CurrentModel());
    // 4 x 4 x 4 bricks of 20 nodes: 5^3 corners and 3 * 4 * 5 * 5 mid-side nodes.
    EXPECT_EQ(core.CurrentModel()->elems.Count(), 64);
    EXPECT_EQ(core.CurrentModel()->nodes.Count(), 125 + 300);
    ASSERT_TRUE(core.OrigModel());
    // 125 + 300 = 425 again: with no crack inserted, the original model has the same node count as
    // the current one.
    EXPECT_EQ(core.OrigModel()->nodes.Count(), 425);
    EXPECT_EQ(core.ModelState(), KELCore::kStateMeshLoaded);
    EXPECT_EQ(core.ModelType(), KCore::kModelAbaqus);
    EXPECT_EQ(std::string(core.ModelName().CStr()), "block_hex20");
    ASSERT_TRUE(core.ModelRecon());
    EXPECT_GT(core.ModelRecon()->patches.Count(), 0);
    // The rollers' node set: every node on z = -10, a 9 x 9 grid less the face centres' holes of
    // the 20-node layout (5 x 5 corners and 2 * 4 * 5 edge mid-sides).
    const KTools::FemModel::IdSet* bottom = core.CurrentModel()->FindNodeSet("BOTTOM");
    ASSERT_NE(bottom, nullptr);
    KTools::List<int> ids;
    bottom->GetNodeIds(ids, true);
    EXPECT_EQ(ids.Count(), 25 + 40);
    for (const int id : ids) EXPECT_NEAR(core.CurrentModel()->nodes.Lookup(id)->position.z, -10.0, 1e-12) << id;
}

TEST(OpenMeshModelAbaqus, AMeshWithoutMaterialNamesTheMeshAndLeavesTheCoreReset)
{
    KCore::InstallCodeWrappers();
    std::string deck = DemoDeck();
    const auto from = deck.find("*MATERIAL");
    const auto to = deck.find("*BOUNDARY");
    // Both positions must be real before the cut: with npos for `from`, erase would throw, and
    // with npos for `to` it would drop the rest of the deck.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Cuts from *MATERIAL up to, but not including, *BOUNDARY, so the boundary section survives
    // and the material is what the deck lacks.
    deck.erase(from, to - from);
    const std::string dir = KelTest::TempDir("mesh_open_abaqus");
    const std::string path = dir + "/nomat.inp";
    std::ofstream(path, std::ios::binary) << deck;

    KELCore core;
    // A good model is loaded first. On a core that never held one, the empty-state checks at the
    // end would pass without showing that the failed open resets anything.
    Open(core, KelTest::TestData("demo/block_hex20.inp").c_str());
    ASSERT_EQ(core.ModelState(), KELCore::kStateMeshLoaded);
    KelTest::LogCapture log;
    // Stays 0 when nothing is thrown, so a deck that opens after all fails the check for 140.
    int code = 0;
    String detail;
    try {
        Open(core, path.c_str());
    } catch (const KCore::ExceptionBase& e) {
        code = e.Code();
        detail = e.Message();
    }
    EXPECT_EQ(code, 140);
    EXPECT_EQ(std::string(detail.CStr()), path);
    EXPECT_GE(log.Count("Elastic modulus or Poisson ratio missing"), 1) << log.Text();
    EXPECT_EQ(core.ModelState(), 0);
    EXPECT_FALSE(core.CurrentModel());
    EXPECT_FALSE(core.OrigModel());
    fs::remove_all(dir);
}

TEST(OpenMeshModelAbaqus, NamesLikeShellCommandsAreFileNamesThatDoNotOpen)
{
    KCore::InstallCodeWrappers();
    const std::string dir = KelTest::TempDir("mesh_open_names");
    const fs::path old = fs::current_path();
    // The names are relative, so the test moves into its own empty folder: a shell that ran one of
    // them would create X here, where the check below looks. The old folder is restored before
    // this one is removed.
    fs::current_path(dir);
    for (const char* name : {"$(touch X)", "|touch X", "a;touch X"}) {
        KELCore core;
        int code = 0;
        String detail;
        try {
            Open(core, name);
        } catch (const KCore::ExceptionBase& e) {
            code = e.Code();
            detail = e.Message();
        }
        EXPECT_EQ(code, KCore::BadFilename::kCode) << name;
        // The message must be the name unchanged, with no quoting, cutting or added extension.
        EXPECT_EQ(std::string(detail.CStr()), name);
        EXPECT_FALSE(fs::exists("X")) << name;
    }
    fs::current_path(old);
    fs::remove_all(dir);
}

}  // namespace
