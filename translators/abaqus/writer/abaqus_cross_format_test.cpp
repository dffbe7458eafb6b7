// ANSYS decks written as ABAQUS decks: every item either appears in the written deck in ABAQUS
// form, or the write stops before its first character naming each item it cannot carry in the
// ANSYS deck's own words. The written decks are read by the tests' own card scan, and what it
// finds is held to the items of the input deck as the fixtures below state them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/abaqus_card_scan.hpp"
#include "testsupport/translators/ansys_brick_deck.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

using AnsysBrickDeck::Deck;
using AnsysBrickDeck::Record;

FemModel ReadDeck(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("abaqus_cross_format");
    const std::string path = dir + "/" + name + ".cdb";
    KelTest::WriteFile(path, text);
    FemModel model;
    KelTest::LogCapture log;
    try {
        EXPECT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    } catch (...) {
        ADD_FAILURE() << KTools::CaughtText().CStr() << "\n" << log.Text();
    }
    return model;
}

// The deck `model` writes, scanned from its file.
KelTest::AbaqusCards WriteAndScan(FemModel& model, const std::string& name)
{
    std::ostringstream out;
    WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    static const std::string dir = KelTest::TempDir("abaqus_cross_format_written");
    const std::string path = dir + "/" + name + ".inp";
    KelTest::WriteFile(path, out.str());
    KelTest::AbaqusCards cards = KelTest::ScanAbaqusCards(path);
    EXPECT_EQ(cards.unsupported, "");
    return cards;
}

// F lines of the deck: node, label, value. The degree of freedom each must take in the written
// deck is that of the label in the ABAQUS numbering (translations 1-3, rotations 4-6).
struct NodalLoad {
    int node;
    const char* label;
    double value;
    int dof;
};

TEST(AnsysAsAbaqus, AnsysMomentsAndForcesKeepTheirComponentAndValue)
{
    const std::vector<NodalLoad> loads = {
        {5, "MX", 100.0, 4}, {6, "MY", -25.0, 5}, {7, "MZ", 12.5, 6}, {8, "FX", 3.0, 1}, {6, "FZ", -7.0, 3}};
    std::string solu;
    for (const NodalLoad& load : loads) solu += "F," + std::to_string(load.node) + "," + load.label + "," + std::to_string(load.value) + "\n";
    FemModel model = ReadDeck("moments", Deck("", "", "", solu));
    const KelTest::AbaqusCards cards = WriteAndScan(model, "moments");
    ASSERT_EQ(cards.steps.size(), 2u);
    const auto& cload = cards.steps[1].cload;
    EXPECT_EQ(cload.size(), loads.size());
    for (const NodalLoad& load : loads) {
        SCOPED_TRACE(std::string(load.label) + " on node " + std::to_string(load.node));
        const auto found = cload.find({load.node, load.dof});
        ASSERT_NE(found, cload.end());
        EXPECT_EQ(found->second, load.value);
    }
}

// CP sets of the deck: its number, label, nodes; each becomes equations u_i - u_first = 0 on the
// label's degree of freedom.
struct CoupledSet {
    int number;
    const char* label;
    std::vector<int> nodes;
    int dof;
};

TEST(AnsysAsAbaqus, CoupledSetsBecomeEquationPairs)
{
    const std::vector<CoupledSet> sets = {
        {1, "UX", {5, 6}, 1}, {2, "UY", {6, 7, 8}, 2}, {3, "UZ", {9, 10}, 3}, {4, "UX", {11, 12}, 1}};
    std::string prep;
    for (const CoupledSet& set : sets) {
        prep += "CP," + std::to_string(set.number) + "," + std::to_string(set.nodes.size()) + "," + set.label + ",0";
        for (const int node : set.nodes) prep += "," + std::to_string(node);
        prep += "\n";
    }
    FemModel model = ReadDeck("coupled", Deck("", "", prep, "F,7,FX,1.0\n"));
    const KelTest::AbaqusCards cards = WriteAndScan(model, "coupled");
    std::vector<std::vector<std::tuple<int, int, double>>> expected;
    for (const CoupledSet& set : sets)
        for (std::size_t i = 1; i < set.nodes.size(); ++i)
            expected.push_back({{set.nodes[i], set.dof, 1.0}, {set.nodes[0], set.dof, -1.0}});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cards.equations, expected);
}

// CE equations and CERIG regions of the deck: an equation's terms (node, label, coefficient) and
// the degree of freedom of each label; a region's master, slave, labels and the runs of degrees
// of freedom its coupling must give.
struct KeptEquation {
    int number;
    std::vector<std::tuple<int, const char*, double, int>> terms;
};
struct RigidRegion {
    int master;
    int slave;
    const char* labels;
    std::vector<std::pair<int, int>> dofs;
};

TEST(AnsysAsAbaqus, ConstraintEquationsAndRigidRegionsBecomeEquationsAndKinematicCouplings)
{
    const std::vector<KeptEquation> equations = {
        {1, {{5, "UX", 1.0, 1}, {6, "UX", -1.0, 1}}},
        {2, {{9, "UZ", 2.0, 3}, {10, "UZ", -0.5, 3}, {12, "UY", 0.25, 2}, {11, "ROTX", 4.0, 4}, {7, "UZ", -1.5, 3}}},
    };
    // The slaves are nodes of solid elements, without rotations: a region couples their
    // translations.
    const std::vector<RigidRegion> regions = {
        {11, 9, "ALL", {{1, 3}}}, {12, 10, "UXYZ", {{1, 3}}}, {11, 12, "UX,ROTZ", {{1, 1}}}};
    std::string prep;
    for (const KeptEquation& e : equations) {
        // Three terms to a CE line, the later ones on lines of the same equation number.
        for (std::size_t t = 0; t < e.terms.size(); t += 3) {
            prep += "CE," + std::to_string(e.number) + ",0";
            for (std::size_t k = t; k < t + 3 && k < e.terms.size(); ++k)
                prep += "," + std::to_string(std::get<0>(e.terms[k])) + "," + std::get<1>(e.terms[k]) + "," +
                        std::to_string(std::get<2>(e.terms[k]));
            prep += "\n";
        }
    }
    for (const RigidRegion& r : regions)
        prep += "CERIG," + std::to_string(r.master) + "," + std::to_string(r.slave) + "," + r.labels + "\n";
    FemModel model = ReadDeck("kept", Deck("", "", prep, "F,7,FX,1.0\n"));
    const KelTest::AbaqusCards cards = WriteAndScan(model, "kept");
    std::vector<std::vector<std::tuple<int, int, double>>> expected;
    for (const KeptEquation& e : equations) {
        std::vector<std::tuple<int, int, double>> terms;
        for (const auto& [node, label, coefficient, dof] : e.terms) terms.emplace_back(node, dof, coefficient);
        expected.push_back(terms);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cards.equations, expected);
    ASSERT_EQ(cards.couplings.size(), regions.size());
    for (const RigidRegion& r : regions) {
        SCOPED_TRACE("CERIG " + std::to_string(r.master) + " " + std::to_string(r.slave));
        int found = 0;
        for (const auto& [name, c] : cards.couplings) {
            if (c.refNode != std::to_string(r.master)) continue;
            const auto surface = cards.nodeSurfaces.find(c.surface);
            if (surface == cards.nodeSurfaces.end() || surface->second != std::set<int>{r.slave}) continue;
            ++found;
            EXPECT_EQ(c.kind, "*KINEMATIC");
            EXPECT_EQ(c.dofs, r.dofs);
        }
        EXPECT_EQ(found, 1);
    }
}

// A deck whose items this writer cannot carry, and the names the refusal must give: each
// must begin one item of the error, and the error holds no other.
struct Refusal {
    const char* what;
    std::string types;
    std::string elements;
    std::string prep;
    std::string solu;
    std::vector<std::string> names;
};

TEST(AnsysAsAbaqus, ItemsWithoutAnAbaqusFormStopTheWriteNamingEachItem)
{
    const std::vector<Refusal> cases = {
        {"line, shell and mass elements",
         "ET,2,188\nET,3,181\nET,4,21\n",
         Record(2, 5, {9, 10}) + Record(2, 8, {11, 12}) + Record(3, 6, {9, 10, 12, 11}) + Record(4, 7, {12}),
         "",
         "F,7,FX,1.0\n",
         {"BEAM188 5", "BEAM188 8", "SHELL181 6", "MASS21 7"}},
        {"constraint commands without an ABAQUS form and a coupled set of a label without a degree of freedom",
         "",
         "",
         "CERIG,9,ALL,ALL\nCERIG,10,6,UXYZ,VOLT\nCERIG,11,7,RXYZ\nCE,1,0.5,5,UX,1.0,6,UX,-1.0\n"
         "CE,2,0,5,UY,1.0,6,VOLT,-1.0\nCP,3,2,VOLT,0,11,12\nCECMOD,1,2.5\n",
         "F,7,FX,1.0\n",
         {"CERIG 9 ALL (its slave", "CERIG 10 6 (its degree-of-freedom labels", "CERIG 11 7 (rotations alone",
          "CE 1 (a constant term", "CE 2 (label VOLT", "CP 3 (label VOLT)", "CECMOD,1,2.5"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model = ReadDeck("refused", Deck(c.types, c.elements, c.prep, c.solu));
        AbaqusTest::ExpectAbaqusWriteRefused(model, c.names);
    }
}

}  // namespace
