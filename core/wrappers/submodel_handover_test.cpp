// The model the core goes on with after it cuts a submodel out of an ABAQUS deck is the model
// the submodel file it wrote reads back as, table by table and record by record: however the
// core comes by it, the model it analyses is the deck the user has. The deck: a row of 6 x 2 x 2
// bricks with node, element and face sets, an equation inside the box, supports, concentrated
// loads on a node and on a set, a pressure, step temperatures and an initial temperature, over
// two steps; the box keeps the three bricks along x nearest x = 0 of each row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/model_contents.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::String;

// Node id of grid point (i, j, k), 0 <= i <= 6, 0 <= j, k <= 2.
int NodeId(int i, int j, int k) { return 1 + i + 7 * (j + 3 * k); }

std::string RowDeck()
{
    std::ostringstream d;
    d << "*HEADING\na row of bricks for the submodel hand-over\n*NODE, NSET=NALL\n";
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 6; ++i) d << NodeId(i, j, k) << ", " << i << ".5, " << j << ".25, " << k << ".\n";
    d << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    int e = 1;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 6; ++i, ++e)
                d << e << ", " << NodeId(i, j, k) << ", " << NodeId(i + 1, j, k) << ", " << NodeId(i + 1, j + 1, k)
                  << ", " << NodeId(i, j + 1, k) << ", " << NodeId(i, j, k + 1) << ", " << NodeId(i + 1, j, k + 1)
                  << ", " << NodeId(i + 1, j + 1, k + 1) << ", " << NodeId(i, j + 1, k + 1) << "\n";
    d << "*NSET, NSET=BASE, GENERATE\n1, 21, 1\n"
      << "*NSET, NSET=TIP\n" << NodeId(0, 1, 2) << ", " << NodeId(1, 1, 2) << "\n"
      << "*ELSET, ELSET=TOPEL\n13, 14, 15, 19, 20, 21\n"
      << "*ELSET, ELSET=LEFTEL\n1, 7, 13, 19\n"
      << "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOPEL, S2\n"
      << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*EXPANSION\n1.2e-05\n*DENSITY\n7.85e-09\n"
      << "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
      << "*EQUATION\n2\n" << NodeId(1, 0, 1) << ", 1, 1., " << NodeId(2, 0, 1) << ", 1, -1.\n"
      << "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n"
      << "*BOUNDARY\nBASE, 3, 3\n1, 1, 2\n"
      << "*STEP\n*STATIC\n*CLOAD\n" << NodeId(1, 1, 2) << ", 3, 5.\n"
      << "*DSLOAD\nTOP, P, -100.\n*TEMPERATURE\nNALL, 80.\n" << NodeId(0, 0, 0) << ", 120.\n*END STEP\n"
      << "*STEP\n*STATIC\n*CLOAD\nTIP, 1, 2.5\n*TEMPERATURE\nNALL, 40.\n*END STEP\n";
    return d.str();
}

struct CutFixture {
    std::string dir = KelTest::TempDir("submodel_handover");
    KELCore core;
    CutFixture()
    {
        KCore::InstallCodeWrappers();
        std::ofstream(dir + "/row.inp", std::ios::binary) << RowDeck();
    }
    ~CutFixture() { fs::remove_all(dir); }
    String Path(const char* name) const { return (dir + "/" + name).c_str(); }
    void Cut()
    {
        core.Submodeler({KELCore::kSubXRange}, KCore::kModelAbaqus, Path("row.inp"), "", Path("sub.inp"),
                        Path("glob.inp"), {}, {}, -0.01, 3.51, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr);
    }
};

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
    return text;
}

TEST(SubmodelHandover, TheCutGoesOnWithTheModelTheWrittenSubmodelReadsBackAs)
{
    CutFixture f;
    f.Cut();
    ASSERT_TRUE(f.core.CurrentModel());
    FemModel read;
    ASSERT_TRUE(ReadAbaqusModel(read, f.Path("sub.inp"), kAbaqusReadCutLocal, 0, false));
    read.RefreshFaceTables();
    const std::vector<std::string> differences = KelTest::ModelContentDifferences(*f.core.CurrentModel(), read);
    EXPECT_TRUE(differences.empty()) << Lines(differences);
}

}  // namespace
