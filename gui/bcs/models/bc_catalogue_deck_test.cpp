// The catalogue of a model read from an ABAQUS deck that this test writes: two C3D8 cubes side by
// side, an initial temperature of 20, and one step with a zero *BOUNDARY on the left end, face
// pressures on the tops of both cubes and temperatures of 20 and 21 on two node sets. The same
// deck is solved by ccx, so it is a deck an analysis accepts. The expected node ids come from
// the deck's own numbering and the element-face convention of the deck format (S2 of a C3D8 is
// its face of corners 5 to 8).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/bcs/models/bc_catalogue.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/run_program.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;

// Node (i, j, k) of the 3 x 2 x 2 grid of the two unit cubes along x.
int NodeId(int i, int j, int k) { return 1 + i + 3 * (j + 2 * k); }

std::set<int> NodesWhere(bool (*test)(int i, int j, int k))
{
    std::set<int> ids;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                if (test(i, j, k)) ids.insert(NodeId(i, j, k));
    return ids;
}

std::string IdLines(const std::set<int>& ids)
{
    std::ostringstream out;
    for (int id : ids) out << id << ",\n";
    return out.str();
}

// The pressure cards: face loads on element surfaces (*DSLOAD) or on element sets by face
// label (*DLOAD).
std::string Deck(bool surfaceLoads)
{
    std::ostringstream deck;
    deck << "*HEADING\nboundary conditions of two cubes\n*NODE, NSET=NALL\n";
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) deck << NodeId(i, j, k) << ", " << i << ", " << j << ", " << k << "\n";
    deck << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    for (int e = 0; e < 2; ++e)
        deck << e + 1 << ", " << NodeId(e, 0, 0) << ", " << NodeId(e + 1, 0, 0) << ", " << NodeId(e + 1, 1, 0) << ", "
             << NodeId(e, 1, 0) << ", " << NodeId(e, 0, 1) << ", " << NodeId(e + 1, 0, 1) << ", "
             << NodeId(e + 1, 1, 1) << ", " << NodeId(e, 1, 1) << "\n";
    deck << "*ELSET, ELSET=E1\n1,\n*ELSET, ELSET=E2\n2,\n";
    deck << "*NSET, NSET=LEFT\n" << IdLines(NodesWhere([](int i, int, int) { return i == 0; }));
    deck << "*NSET, NSET=A\n" << IdLines(NodesWhere([](int i, int, int) { return i <= 1; }));
    deck << "*NSET, NSET=B\n" << IdLines(NodesWhere([](int i, int, int) { return i == 2; }));
    if (surfaceLoads) deck << "*SURFACE, TYPE=ELEMENT, NAME=TOP1\nE1, S2\n*SURFACE, TYPE=ELEMENT, NAME=TOP2\nE2, S2\n";
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*EXPANSION\n1.2e-5\n"
            "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
            "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n"
            "*STEP\n*STATIC\n*BOUNDARY\nLEFT, 1, 3\n";
    if (surfaceLoads)
        deck << "*DSLOAD\nTOP1, P, 1.5\nTOP2, P, 2.5\n";
    else
        deck << "*DLOAD\nE1, P2, 1.5\nE2, P2, 2.5\n";
    deck << "*TEMPERATURE\nA, 20.\nB, 21.\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    return deck.str();
}

std::set<int> Keys(const KTools::Dict<int, int>& map)
{
    std::set<int> keys;
    for (auto it = map.Begin(); it.Valid(); it.Next()) keys.insert(it.Key());
    return keys;
}

std::vector<std::string> Texts(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].CStr());
    return out;
}

class CatalogueDeck : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        dir = (fs::temp_directory_path() /
               ("kel_bc_catalogue_" + std::to_string(::getpid()) + (GetParam() ? "_dsload" : "_dload")))
                  .string();
        fs::create_directories(dir);
        std::ofstream(dir + "/m.inp", std::ios::binary) << Deck(GetParam());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_P(CatalogueDeck, TheSolverAcceptsTheDeck)
{
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed (make deps installs calculix-ccx)";
    const int status = KelTest::RunProgram({"ccx", "-i", "m"}, dir, dir + "/solver.log");
    std::ifstream log(dir + "/solver.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text.find("*ERROR"), std::string::npos) << text;
    // Solved: a displacement for every node, none on the fixed left end.
    const auto u = KelTest::ReadCcxDisplacements(dir + "/m.dat");
    EXPECT_EQ(u.size(), 12u);
    for (int id : NodesWhere([](int i, int, int) { return i == 0; })) {
        ASSERT_EQ(u.count(id), 1u) << id;
        for (double c : u.at(id)) EXPECT_EQ(c, 0.0) << id;
    }
    // The pressed tops move down.
    ASSERT_EQ(u.count(NodeId(2, 0, 1)), 1u);
    EXPECT_LT(u.at(NodeId(2, 0, 1))[2], 0.0);
}

TEST_P(CatalogueDeck, CatalogueOfTheDeckReadByTheReader)
{
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/m.inp").c_str(), kAbaqusReadOrdinary, 0, false));
    SurfFaces faces;
    faces.Build(model);
    BcCatalogue catalogue;
    catalogue.Collect(model, faces);

    EXPECT_EQ(catalogue.refTemp, 20.0);
    ASSERT_EQ(catalogue.loadSteps.Count(), 1);

    const auto& disp = catalogue.categories[BcCatalogue::kDisplacement];
    ASSERT_GE(disp.Count(), 1);
    const std::set<int> left = NodesWhere([](int i, int, int) { return i == 0; });
    for (int e = 0; e < disp.Count(); ++e) {
        const std::string text = disp.descriptions[e].CStr();
        EXPECT_EQ(text.rfind("ls=1; ", 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 10), "constraint") << text;
        EXPECT_EQ(Keys(disp.idMaps[e]), left);
    }

    // Both tops: the z = 1 nodes of the two cubes.
    const std::set<int> tops = NodesWhere([](int, int, int k) { return k == 1; });
    const std::set<int> top1 = NodesWhere([](int i, int, int k) { return k == 1 && i <= 1; });
    const std::set<int> top2 = NodesWhere([](int i, int, int k) { return k == 1 && i >= 1; });
    const auto& pressure = catalogue.categories[BcCatalogue::kPressure];
    if (!GetParam()) {
        // Face loads on element sets become surface sets: one merged entry for the step.
        ASSERT_EQ(pressure.Count(), 1);
        EXPECT_STREQ(pressure.names[0].CStr(), "ls_1_traction");
        EXPECT_EQ(Keys(pressure.idMaps[0]), tops);
    } else {
        // Loads on named surfaces are entries of their own, each with its surface's face nodes.
        ASSERT_EQ(pressure.Count(), 2);
        EXPECT_EQ(Keys(pressure.idMaps[0]), top1);
        EXPECT_EQ(Keys(pressure.idMaps[1]), top2);
        std::set<int> both = Keys(pressure.idMaps[0]);
        for (int id : Keys(pressure.idMaps[1])) both.insert(id);
        EXPECT_EQ(both, tops);
    }
    for (int e = 0; e < pressure.Count(); ++e)
        EXPECT_EQ(std::string(pressure.descriptions[e].CStr()).rfind("ls=1; traction", 0), 0u) << e;

    const auto& temp = catalogue.categories[BcCatalogue::kTemperature];
    EXPECT_EQ(Texts(temp.descriptions),
              (std::vector<std::string>{"ls=1; reference temperature 20.000000", "ls=1; temperature 21.000000"}));
    ASSERT_EQ(temp.Count(), 2);
    EXPECT_EQ(Keys(temp.idMaps[0]), NodesWhere([](int i, int, int) { return i <= 1; }));
    EXPECT_EQ(Keys(temp.idMaps[1]), NodesWhere([](int i, int, int) { return i == 2; }));
    EXPECT_EQ(catalogue.categories[BcCatalogue::kForce].Count(), 0);
    EXPECT_EQ(catalogue.categories[BcCatalogue::kBodyForce].Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(PressureCards, CatalogueDeck, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SurfaceLoads" : "ElementFaceLoads");
                         });

// A model of load step 0 alone, as the reader leaves a deck without a step, gives five empty
// categories.
TEST(CatalogueDeckWithoutStep, FiveEmptyCategories)
{
    const std::string dir = (fs::temp_directory_path() / ("kel_bc_catalogue_nostep_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    std::string deck = Deck(true);
    deck = deck.substr(0, deck.find("*STEP"));
    std::ofstream(dir + "/m.inp", std::ios::binary) << deck;
    FemModel model;
    const bool read = ReadAbaqusModel(model, (dir + "/m.inp").c_str(), kAbaqusReadOrdinary, 0, false);
    fs::remove_all(dir);
    ASSERT_TRUE(read);
    ASSERT_EQ(model.loadSteps.Count(), 1);
    SurfFaces faces;
    faces.Build(model);
    BcCatalogue catalogue;
    catalogue.Collect(model, faces);
    EXPECT_EQ(catalogue.loadSteps.Count(), 0);
    for (const auto& entries : catalogue.categories) EXPECT_EQ(entries.Count(), 0);
    EXPECT_EQ(catalogue.refTemp, 20.0);
}

}  // namespace
