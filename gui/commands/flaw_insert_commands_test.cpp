// The checks the flaw insertion commands make before the core is called, without a display:
// which flaw may join the model's present one (and the refusal each mismatch shows), and the
// temporary flaw file of a merge, which must never be taken for written when it was not.
#include "gui/commands/flaw_insert_commands.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/command_set_hook.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/command_set.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

// One flat triangle in z = 0 with the corners (0,0,0), (1,0,0), (0,1,0).
FlawGeometry OnePatchFlaw(int kind, bool symmetric, bool bimaterial)
{
    FlawGeometry flaw;
    flaw.kind = kind;
    flaw.symmetric = symmetric;
    flaw.bimaterial = bimaterial;
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    flaw.AddPatch(1, 2, 3, KTools::CubicBezSurf(corners, normals));
    flaw.vertices.Insert(1, corners[0]);
    flaw.vertices.Insert(2, corners[1]);
    flaw.vertices.Insert(3, corners[2]);
    return flaw;
}

struct CompatCase {
    int currentKind;
    bool currentSym;
    bool currentBimat;
    int addedKind;
    bool addedSym;
    bool addedBimat;
    const char* refusal;  // null: compatible
};

TEST(CheckFlawCompatibility, RefusesEveryMismatchWithItsOwnTextInOrder)
{
    constexpr int C = FlawGeometry::kCrack, N = FlawGeometry::kNotch, V = FlawGeometry::kVoid;
    const CompatCase cases[] = {
        {C, false, false, C, false, false, nullptr},
        {C, true, false, C, true, false, nullptr},
        {C, false, true, C, false, true, nullptr},
        {V, false, false, V, false, false, nullptr},
        {C, false, false, V, false, false, "Current model has a crack; cannot insert a notch or void."},
        {C, false, false, N, false, false, "Current model has a crack; cannot insert a notch or void."},
        {N, false, false, C, false, false, "Current model has a notch; cannot insert a crack or void."},
        {V, false, false, N, false, false, "Current model has a void; cannot insert a crack or notch."},
        {C, true, false, C, false, false, "Current model has a symmetry crack."},
        {C, false, false, C, true, false, "Current model has a crack; cannot insert a symmetry crack."},
        {C, false, true, C, false, false, "Current model has a bimaterial crack."},
        {C, false, false, C, false, true, "Current model has a crack; cannot insert a bimaterial crack."},
        // The kind is tested first, the symmetry before the bi-material flag.
        {C, true, true, V, false, false, "Current model has a crack; cannot insert a notch or void."},
        {C, true, false, C, false, true, "Current model has a symmetry crack."},
    };
    for (const CompatCase& c : cases) {
        SCOPED_TRACE(c.refusal != nullptr ? c.refusal : "compatible");
        KelTest::ScriptedPrompter prompter;
        if (c.refusal != nullptr) prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        const FlawGeometry current = OnePatchFlaw(c.currentKind, c.currentSym, c.currentBimat);
        const FlawGeometry added = OnePatchFlaw(c.addedKind, c.addedSym, c.addedBimat);
        EXPECT_EQ(CheckFlawCompatibility(current, added, nullptr), c.refusal == nullptr);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(prompter.asked.empty());
        } else {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
            EXPECT_EQ(prompter.asked[0].title, "Crack Insertion Error");
            EXPECT_EQ(prompter.asked[0].text, c.refusal);
        }
    }
}

class SaveTempFlawFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kel_flaw_file_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(&core, app, settings);
    }
    void TearDown() override
    {
        delete appObject;
        delete app;
        KelApp::InstalledCommandSet() = nullptr;
        fs::remove_all(dir);
    }

    fs::path dir;
    KelTest::FakeCore core;
    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(SaveTempFlawFileTest, AWrittenFileReadsBackAsTheFlaw)
{
    const FlawGeometry flaw = OnePatchFlaw(FlawGeometry::kCrack, false, false);
    const fs::path path = dir / "_added_.crk";
    {
        std::ofstream old(path);
        old << "an older and much longer content that the flaw must replace entirely\n";
    }
    KelTest::ScriptedPrompter prompter;
    ASSERT_TRUE(SaveTempFlawFile(flaw, path.c_str(), appObject));
    EXPECT_TRUE(prompter.asked.empty());
    std::ifstream in(path);
    std::unique_ptr<FlawGeometry> read(FlawGeometry::ReadFlawSurf(in));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->patches.Count(), 1);
    EXPECT_EQ(read->kind, FlawGeometry::kCrack);
    // The surface as given, at its corners and inside.
    const double params[][2] = {{0, 0}, {1, 0}, {0, 1}, {0.25, 0.5}};
    for (const auto& uv : params)
        EXPECT_NEAR((read->patches[0].surface.Evaluate(uv[0], uv[1]) - flaw.patches[0].surface.Evaluate(uv[0], uv[1]))
                        .Length(),
                    0.0, 1e-12);
}

TEST_F(SaveTempFlawFileTest, AFileThatCannotTakeTheFlawIsReportedNotTakenForWritten)
{
    const FlawGeometry flaw = OnePatchFlaw(FlawGeometry::kCrack, false, false);
    // /dev/full opens but refuses every byte: only the check after the close sees it.
    const std::string places[] = {"/dev/full", (dir / "no_such_dir" / "_added_.crk").string()};
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        if (place == "/dev/full" && !fs::exists("/dev/full")) {
            ADD_FAILURE() << "/dev/full is missing: the full-disk case cannot run";
            continue;
        }
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        EXPECT_FALSE(SaveTempFlawFile(flaw, place.c_str(), appObject));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
        EXPECT_EQ(prompter.asked[0].title, "Crack Insertion Error");
        EXPECT_EQ(prompter.asked[0].text, "Unable to save temporary .crk file.");
    }
}

}  // namespace
