// NASTRAN decks written as ABAQUS decks: masses, rigid elements and moments appear in the
// written deck in ABAQUS form (checked by the tests' own card scan against the cards of the input
// deck), and a deck with items the ABAQUS writer cannot carry stops the write before its first
// character, naming each item by its card and id.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/translators/abaqus_card_scan.hpp"
#include "testsupport/translators/nastran_test_support.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

namespace {

using KTools::FemModel;
using NastranTest::BlockGrid;
using NastranTest::Card;

constexpr int kN = 2;  // a 2 x 2 x 2 block: grids 1-27, elements 1-8

// Grids off the block for the independent and reference grids: 101-104 at x = 3.
std::string Deck(const std::string& cards)
{
    std::string deck = "SOL 101\nCEND\nSUBCASE 1\n  SPC = 1\n  LOAD = 1\nBEGIN BULK\n" + NastranTest::BlockCards(kN);
    for (int id = 101; id <= 104; ++id) deck += "GRID," + std::to_string(id) + ",,3.," + std::to_string(id - 101) + ".,1.\n";
    deck += "PSOLID,1,1\nMAT1,1,210000.,,0.3\n";
    for (int j = 0; j <= kN; ++j)
        for (int k = 0; k <= kN; ++k) deck += "SPC1,1,123," + std::to_string(BlockGrid(kN, 0, j, k)) + "\n";
    return deck + cards + "ENDDATA\n";
}

std::vector<int> FaceGrids(int i)
{
    std::vector<int> grids;
    for (int j = 0; j <= kN; ++j)
        for (int k = 0; k <= kN; ++k) grids.push_back(BlockGrid(kN, i, j, k));
    return grids;
}

std::vector<std::string> Texts(const std::vector<int>& ids)
{
    std::vector<std::string> texts;
    for (const int id : ids) texts.push_back(std::to_string(id));
    return texts;
}

KelTest::AbaqusCards WriteAndScan(FemModel& model, const std::string& name, std::string* text = nullptr)
{
    std::ostringstream out;
    WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    static const std::string dir = KelTest::TempDir("nastran_as_abaqus");
    const std::string path = dir + "/" + name + ".inp";
    KelTest::WriteFile(path, out.str());
    if (text != nullptr) *text = out.str();
    KelTest::AbaqusCards cards = KelTest::ScanAbaqusCards(path);
    EXPECT_EQ(cards.unsupported, "");
    return cards;
}

// The rigid elements of the carried deck: card, id, independent (RBE2) or reference (RBE3) grid,
// components, dependent or weighted grids, and the degree-of-freedom lines the coupling must give.
struct Rigid {
    const char* card;
    int id;
    int grid;
    const char* components;
    std::vector<int> grids;
    std::vector<std::pair<int, int>> dofs;
};

// The masses: id, grid, mass, I11, I22, I33 (no inertia when all three are 0).
struct Mass {
    int id;
    int grid;
    double mass;
    double inertia[3];
};

// The point loads: card, grid, value along (x, y, z), and the written (dof, value) lines.
struct PointLoad {
    const char* card;
    int grid;
    double value;
    double direction[3];
    std::vector<std::pair<int, double>> written;
};

TEST(NastranAsAbaqus, MassesRigidElementsAndMomentsAreWrittenInAbaqusForm)
{
    const std::vector<Rigid> rigids = {
        // The grids of solid elements have no rotations: an RBE2 couples their translations.
        {"RBE2", 12, 101, "123456", FaceGrids(2), {{1, 3}}},
        {"RBE2", 13, 102, "1235", {BlockGrid(kN, 2, 0, 0), BlockGrid(kN, 2, 1, 0)}, {{1, 3}}},
        {"RBE3", 20, 103, "123456", {BlockGrid(kN, 2, 2, 2), BlockGrid(kN, 1, 2, 2), BlockGrid(kN, 2, 1, 2)}, {{1, 6}}},
        {"RBE3", 21, 104, "123", {BlockGrid(kN, 2, 0, 2), BlockGrid(kN, 1, 0, 2)}, {{1, 3}}},
    };
    const std::vector<Mass> masses = {{40, BlockGrid(kN, 2, 2, 0), 2.5, {0, 0, 0}},
                                      {41, BlockGrid(kN, 1, 1, 2), 1.5, {3.0, 4.0, 5.0}}};
    const std::vector<PointLoad> loads = {
        {"MOMENT", 101, 10.0, {1, 0, 0}, {{4, 10.0}}},
        {"MOMENT", 103, 5.0, {0, 0.6, 0.8}, {{5, 3.0}, {6, 4.0}}},
        {"FORCE", 102, 7.0, {0, 1, 0}, {{2, 7.0}}},
    };
    std::string cards;
    for (const Rigid& r : rigids) {
        std::vector<std::string> fields = {std::to_string(r.id)};
        if (std::string(r.card) == "RBE2") {
            fields.push_back(std::to_string(r.grid));
            fields.push_back(r.components);
        } else {
            fields.insert(fields.end(), {"", std::to_string(r.grid), r.components, "1.0", "123"});
        }
        for (const std::string& g : Texts(r.grids)) fields.push_back(g);
        cards += Card(r.card, fields);
    }
    for (const Mass& m : masses) {
        std::vector<std::string> fields = {std::to_string(m.id), std::to_string(m.grid), "", std::to_string(m.mass)};
        if (m.inertia[0] != 0.0)
            fields.insert(fields.end(), {"", "", "", "", std::to_string(m.inertia[0]), "", std::to_string(m.inertia[1]), "", "",
                                         std::to_string(m.inertia[2])});
        cards += Card("CONM2", fields);
    }
    for (const PointLoad& l : loads)
        cards += Card(l.card, {"1", std::to_string(l.grid), "0", std::to_string(l.value), std::to_string(l.direction[0]),
                               std::to_string(l.direction[1]), std::to_string(l.direction[2])});
    FemModel model = NastranTest::ReadText("carried.bdf", Deck(cards));
    std::string text;
    const KelTest::AbaqusCards written = WriteAndScan(model, "carried", &text);

    EXPECT_EQ(written.couplings.size(), rigids.size()) << text;
    for (const Rigid& r : rigids) {
        SCOPED_TRACE(std::string(r.card) + " " + std::to_string(r.id));
        const auto found = written.couplings.find(std::string(r.card) + "_" + std::to_string(r.id));
        ASSERT_NE(found, written.couplings.end());
        const KelTest::AbaqusCards::Coupling& c = found->second;
        EXPECT_EQ(c.kind, std::string(r.card) == "RBE2" ? "*KINEMATIC" : "*DISTRIBUTING");
        EXPECT_EQ(c.refNode, std::to_string(r.grid));
        EXPECT_EQ(written.nodes.count(r.grid), 1u);  // the grid is a node of the deck
        const auto surface = written.nodeSurfaces.find(c.surface);
        ASSERT_NE(surface, written.nodeSurfaces.end());
        EXPECT_EQ(surface->second, std::set<int>(r.grids.begin(), r.grids.end()));
        EXPECT_EQ(c.dofs, r.dofs);
    }

    for (const Mass& m : masses) {
        SCOPED_TRACE("CONM2 " + std::to_string(m.id));
        ASSERT_EQ(written.elementsByType.count("MASS"), 1u);
        EXPECT_EQ(written.elementsByType.at("MASS").count(m.id), 1u);
        EXPECT_EQ(written.elementNodes.at(m.id), std::vector<int>{m.grid});
        ASSERT_EQ(written.masses.count(m.id), 1u);
        EXPECT_EQ(written.masses.at(m.id), std::vector<double>{m.mass});
        // The rotary inertia sits on an element of its own at the same grid.
        int inertiaElements = 0;
        for (const auto& [id, numbers] : written.rotaryInertia) {
            if (written.elementNodes.at(id) != std::vector<int>{m.grid}) continue;
            ++inertiaElements;
            EXPECT_EQ(numbers, std::vector<double>(m.inertia, m.inertia + 3));
            EXPECT_EQ(written.elementsByType.at("ROTARYI").count(id), 1u);
        }
        EXPECT_EQ(inertiaElements, m.inertia[0] != 0.0 ? 1 : 0);
    }

    ASSERT_EQ(written.steps.size(), 2u);
    std::size_t lines = 0;
    for (const PointLoad& l : loads) {
        SCOPED_TRACE(std::string(l.card) + " on grid " + std::to_string(l.grid));
        for (const auto& [dof, value] : l.written) {
            const auto found = written.steps[1].cload.find({l.grid, dof});
            ASSERT_NE(found, written.steps[1].cload.end()) << "dof " << dof;
            EXPECT_NEAR(found->second, value, 1e-12 * std::abs(value));
            ++lines;
        }
    }
    EXPECT_EQ(written.steps[1].cload.size(), lines);

    // The deck read back holds the couplings of the rigid elements, of their kinds.
    FemModel back;
    {
        KelTest::LogCapture log;
        const std::string path = KelTest::TempDir("nastran_as_abaqus_back") + "/carried.inp";
        KelTest::WriteFile(path, text);
        ReadAbaqusModel(back, KTools::String(path.c_str()), kAbaqusReadOrdinary, 0, false);
    }
    int kinematic = 0, distributing = 0;
    for (auto it = back.couplings.Begin(); it.Valid(); it.Next()) {
        kinematic += it.Value().kind == FemModel::Coupling::kKinematic ? 1 : 0;
        distributing += it.Value().kind == FemModel::Coupling::kDistributing ? 1 : 0;
    }
    EXPECT_EQ(kinematic, 2);
    EXPECT_EQ(distributing, 2);
}

// A deck whose items the ABAQUS writer cannot carry, and the names the refusal must give: each
// must begin exactly one item of the error, and the error holds no other.
struct Refusal {
    const char* what;
    std::string cards;
    std::vector<std::string> names;
};

TEST(NastranAsAbaqus, ItemsWithoutAnAbaqusFormStopTheWriteNamingEachItem)
{
    const int a = BlockGrid(kN, 2, 0, 0), b = BlockGrid(kN, 2, 1, 0), c = BlockGrid(kN, 2, 2, 0), d = BlockGrid(kN, 2, 2, 1);
    const std::string A = std::to_string(a), B = std::to_string(b), C = std::to_string(c), D = std::to_string(d);
    const std::vector<Refusal> cases = {
        {"bars, beams and shells",
         Card("CBAR", {"9201", "2", A, B, "0.", "0.", "1."}) + Card("CBAR", {"9202", "2", B, C, "0.", "0.", "1."}) +
             Card("CBEAM", {"9203", "3", C, D, "0.", "0.", "1."}) + Card("CQUAD4", {"9301", "4", A, B, C, D}) +
             Card("CTRIA3", {"9302", "4", A, B, C}) + "PBAR,2,1,1.,1.,1.,1.\nPSHELL,4,1,0.1\n",
         {"CBAR 9201", "CBAR 9202", "CBEAM 9203", "CQUAD4 9301", "CTRIA3 9302"}},
        {"rigid elements without a coupling form",
         Card("RBE3", {"30", "", "101", "123456", "1.0", "123456", A, B}) +
             Card("RBE2", {"31", "102", "123456", A, B, "1.5-5"}) + Card("RBE2", {"32", "103", "123456", C, D}) +
             Card("RBE2", {"33", "104", "456", C, D}),
         {"RBE3 30", "RBE2 31", "RBE2 33"}},
        {"masses off their grid or with products of inertia",
         Card("CONM2", {"42", A, "", "2.", "0.5"}) + Card("CONM2", {"43", B, "", "2.", "", "", "", "", "1.", "0.2", "1.", "", "", "1."}) +
             Card("CONM2", {"44", C, "", "2."}),
         {"CONM2 42", "CONM2 43"}},
        {"a rigid element kept as text", Card("RBE1", {"50", "101", "123456", "", "", "", "", "", "UM", A, "123"}), {"RBE1 50"}},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.what);
        FemModel model = NastranTest::ReadText("refused.bdf", Deck(r.cards + Card("FORCE", {"1", C, "0", "1.", "1.", "0.", "0."})));
        AbaqusTest::ExpectAbaqusWriteRefused(model, r.names);
    }
}

// The rigid end of a block solved by CalculiX: a 2 x 2 x 2 block of unit cubes (E = 1000,
// nu = 0), held on x = 0 along x, its end face x = 2 an RBE2 (all six components) of grid 101 on
// the block's axis, pulled by a FORCE P there. Without lateral strain the block is in uniform
// tension P / A, A = 4: every grid of the end face and grid 101 move u = P L / (E A) along x
// (L = 2) and not across; an end face that lost its rigid element would leave grid 101 free.
TEST(NastranAsAbaqus, ARigidEndSolvesAsTheBlockInTension)
{
    if (!std::filesystem::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kE = 1000.0, kP = 100.0, kArea = 4.0, kLength = 2.0;
    std::string deck = "SOL 101\nCEND\nSUBCASE 1\n  SPC = 1\n  LOAD = 1\nBEGIN BULK\n" + NastranTest::BlockCards(kN) +
                       "GRID,101,,3.,1.,1.\nPSOLID,1,1\nMAT1,1,1000.,,0.\n";
    for (const int grid : FaceGrids(0)) deck += "SPC1,1,1," + std::to_string(grid) + "\n";
    deck += "SPC1,1,23," + std::to_string(BlockGrid(kN, 0, 0, 0)) + "\nSPC1,1,3," + std::to_string(BlockGrid(kN, 0, 2, 0)) + "\n";
    std::vector<std::string> fields = {"7", "101", "123456"};
    for (const std::string& g : Texts(FaceGrids(2))) fields.push_back(g);
    deck += Card("RBE2", fields) + "FORCE,1,101,0," + std::to_string(kP) + ",1.,0.,0.\nENDDATA\n";
    KelTest::LogCapture log;
    FemModel model = NastranTest::ReadText("rigid_end.bdf", deck);
    std::ostringstream written;
    WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    std::string text = written.str();
    // A print of the end face and the reference node in the step.
    std::string print = "*NSET, NSET=PRINTED\n101,\n";
    for (const int grid : FaceGrids(2)) print += std::to_string(grid) + ",\n";
    print += "*NODE PRINT, NSET=PRINTED\nU\n";
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t end = upper.find("*END STEP");
    ASSERT_NE(end, std::string::npos) << text;
    text.insert(end, print);
    const std::string dir = KelTest::TempDir("nastran_abaqus_rigid_end");
    KelTest::WriteFile(dir + "/end.inp", text);
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "end"}, dir, dir + "/solver.log"), 0)
        << KelTest::ReadFile(dir + "/solver.log") << text;
    const auto u = KelTest::ReadCcxDisplacements(dir + "/end.dat");
    const double expected = kP * kLength / (kE * kArea);
    std::vector<int> printed = FaceGrids(2);
    printed.push_back(101);
    ASSERT_EQ(u.size(), printed.size()) << KelTest::ReadFile(dir + "/end.dat");
    for (const int grid : printed) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        ASSERT_EQ(u.count(grid), 1u);
        EXPECT_NEAR(u.at(grid)[0], expected, 1e-6 * expected);
        EXPECT_NEAR(u.at(grid)[1], 0.0, 1e-9);
        EXPECT_NEAR(u.at(grid)[2], 0.0, 1e-9);
    }
}

}  // namespace
