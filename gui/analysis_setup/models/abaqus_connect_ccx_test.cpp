// The connection options the page's rules store for a tie drive the ABAQUS wrapper, and the deck it
// writes is checked by an outside solver (CalculiX): the cracked block of the test support (local,
// 20-node bricks over [0, 2]^3) tied at its face x = 2 to a global deck of linear bricks over
// [2, 3] x [0, 2] x [0, 2], fixed at x = 3 and pulled in x at its corners. Without the solver the
// test fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/app/kel_core.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "gui/analysis_setup/models/abaqus_connect_rules.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// 1 x 2 x 2 linear bricks over [2, 3] x [0, 2] x [0, 2], node ids from 1001 so that they meet none
// of the local ones.
std::string GlobalDeck()
{
    std::ostringstream d;
    auto id = [](int i, int j, int k) { return 1001 + i + 2 * (j + 3 * k); };
    d << "*NODE\n";
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 1; ++i) d << id(i, j, k) << ", " << 2 + i << ".0, " << j << ".0, " << k << ".0\n";
    d << "*ELEMENT, TYPE=C3D8, ELSET=GLOBAL\n";
    int e = 1001;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            d << e++ << ", " << id(0, j, k) << ", " << id(1, j, k) << ", " << id(1, j + 1, k) << ", " << id(0, j + 1, k)
              << ", " << id(0, j, k + 1) << ", " << id(1, j, k + 1) << ", " << id(1, j + 1, k + 1) << ", "
              << id(0, j + 1, k + 1) << "\n";
    d << "*NSET, NSET=GLOBAL_CONNECT_SURF\n";
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j) d << id(0, j, k) << ",\n";
    d << "*NSET, NSET=FIX\n";
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j) d << id(1, j, k) << ",\n";
    d << "*MATERIAL, NAME=GSTEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=GLOBAL, MATERIAL=GSTEEL\n"
      << "*BOUNDARY\nFIX, 1, 3\n*STEP\n*STATIC\n*CLOAD\n" << id(0, 0, 0) << ", 1, -10.\n*END STEP\n";
    return d.str();
}

TEST(AbaqusConnectTieCcx, StoredTieOptionsGiveADeckTheSolverAccepts)
{
    if (KelTest::FindOnPath("ccx").empty()) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    char pattern[] = "/tmp/kel_abaqus_tie_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    {
        std::ofstream(dir / "global.inp", std::ios::binary) << GlobalDeck();

        // The local model: the cracked block with its cut face x = 2 as the automatic cut surface.
        FemModel local;
        KelTest::BuildCrackedBlock(local);
        local.AddLoadStep();
        FemModel::MatProps* steel = local.NewMatProps("STEEL");
        steel->Set(FemModel::MatProps::kYoungsModulus, 210000.0, 0.0);
        steel->Set(FemModel::MatProps::kMajorPoisson, 0.3, 0.0);
        local.AddSection(1)->material = steel->id;
        // A local model cut from the global one shares its element set and section: the join
        // writes the global's sections by their sets.
        List<int> elems;
        for (auto it = local.elems.Begin(); it.Valid(); it.Next()) elems.Append(it.Key());
        local.GetOrAddElemSet(String("GLOBAL"))->AddIds(elems, true);
        List<int> face;
        for (auto it = local.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.x > 2.0 - 1e-9) face.Append(it.Key());
        ASSERT_EQ(face.Count(), 21) << "5 x 5 serendipity face less its 4 face centres";
        local.GetOrAddNodeSet(String("AUTO_CUT_SURF"))->AddIds(face, true);

        // The page's rules: the local names, the refill against the global deck, the checks.
        AbaqusOptsData model;
        model.connect_to_global.Set(true);
        model.global_model.Set(String((dir / "global.inp").c_str()));
        List<String> names;
        local.GetUserSetNames(names);
        model.merge_surf_labels = names;
        const bool off = false;
        for (int i = 0; i < names.Count(); ++i) model.merge_surf_flags.Append(&off);
        AbaqusConnect::GlobalDeckCache cache;
        List<String> interactions, labels;
        const AbaqusConnect::ConnectRefill refill =
            AbaqusConnect::RefillConnectPage(model, &local, false, cache, interactions, labels);
        model.merge_surf_flags.Clear();
        for (bool f : refill.localChecks) model.merge_surf_flags.Append(&f);
        model.global_surf_flags.Clear();
        for (bool f : refill.globalChecks) model.global_surf_flags.Append(&f);
        EXPECT_EQ(model.connection_type.Get(), 1) << "linear global bricks: tie";
        ASSERT_TRUE(AbaqusConnect::ConnectPageValid(model, refill.globalFileRead));

        AbaqusOutOptions options;
        model.Store(options);
        options.file_only = true;
        KCore::AbaqusWrapper wrapper;
        KCore::KELCore core;
        int flags = 0x1;
        fs::create_directories(dir / "job");
        wrapper.RunAnalysis("job/cracked.inp", (dir / "global.inp").c_str(), &options, false, -1, "", "", &local,
                            &flags, &core, 0);
        const fs::path deck = dir / "job" / "cracked_full.inp";
        ASSERT_TRUE(fs::exists(deck));
        std::ifstream in(deck);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("*TIE"), std::string::npos);

        const int status = KelTest::RunProgram({"ccx", "-i", "cracked_full"}, (dir / "job").string(),
                                               (dir / "job" / "solver.log").string());
        std::ifstream logIn(dir / "job" / "solver.log");
        const std::string log((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("*ERROR"), std::string::npos) << log;
        EXPECT_NE(log.find("Job finished"), std::string::npos) << log;
    }
    fs::current_path(previous);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
