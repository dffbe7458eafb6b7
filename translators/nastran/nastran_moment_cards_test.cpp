// Moments of decks of the other codes written as NASTRAN decks: an ANSYS MX/MY/MZ and an ABAQUS
// *CLOAD on degrees 4 to 6 become MOMENT cards of their grid with the moment vector the deck
// gave, and forces stay FORCE cards. The written cards are read by the test's own column scan.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/ansys_brick_deck.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

using KTools::FemModel;
using Vector = std::array<double, 3>;

// A real of a large field: NASTRAN may write the exponent with its sign alone ("1.5+02").
double FieldReal(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char before = text[i - 1];
        if ((text[i] == '+' || text[i] == '-') && before != 'E' && before != 'e') {
            text.insert(i, "E");
            break;
        }
    }
    return text.empty() ? 0.0 : std::stod(text);
}

// The large-field FORCE* and MOMENT* cards of a deck: (keyword, grid) -> the vector of its
// continuation line (the scale factor field is 1 in every card the writer writes).
std::map<std::pair<std::string, int>, Vector> VectorCards(const std::string& deck)
{
    std::map<std::pair<std::string, int>, Vector> cards;
    std::istringstream in(deck);
    std::string line, next;
    while (std::getline(in, line)) {
        const std::string keyword = line.substr(0, line.find_first_of(" *"));
        if (!(keyword == "FORCE" || keyword == "MOMENT") || line.size() < 8 || line[keyword.size()] != '*') continue;
        EXPECT_TRUE(std::getline(in, next)) << line;
        const int grid = std::stoi(line.substr(24, 16));
        EXPECT_EQ(FieldReal(line.substr(56, 16)), 1.0) << line;
        Vector v{};
        for (int c = 0; c < 3; ++c) v[c] = FieldReal(next.substr(8 + 16 * c, 16));
        cards[{keyword, grid}] = v;
    }
    return cards;
}

std::string WriteNastran(FemModel& model)
{
    std::ostringstream out;
    KelTest::LogCapture log;
    WriteNastranModel(out, model, NastranOutOptions(), 1);
    return out.str();
}

// The loads of one node as the deck gives them, and the cards the written deck must hold.
struct NodeLoads {
    int node;
    std::string lines;    // the deck's own lines for this node
    Vector moment;        // (0, 0, 0): no MOMENT card
    Vector force;         // (0, 0, 0): no FORCE card
};

void ExpectCards(const std::string& deck, const std::vector<NodeLoads>& loads)
{
    const auto cards = VectorCards(deck);
    std::size_t expected = 0;
    for (const NodeLoads& l : loads) {
        SCOPED_TRACE("node " + std::to_string(l.node));
        for (const auto& [keyword, vector] : {std::pair<std::string, Vector>{"MOMENT", l.moment}, {"FORCE", l.force}}) {
            if (vector == Vector{}) continue;
            ++expected;
            const auto found = cards.find({keyword, l.node});
            ASSERT_NE(found, cards.end()) << keyword << " missing in\n" << deck;
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(found->second[c], vector[c], 1e-9 * std::abs(vector[c]) + 1e-12) << keyword;
        }
    }
    EXPECT_EQ(cards.size(), expected) << deck;
}

TEST(NastranMomentCards, AnsysMomentsAreWrittenAsMomentCards)
{
    const std::vector<NodeLoads> loads = {
        {5, "F,5,MX,100.\nF,5,MY,-25.\n", {100.0, -25.0, 0.0}, {}},
        {6, "F,6,MZ,12.5\nF,6,FX,3.\n", {0.0, 0.0, 12.5}, {3.0, 0.0, 0.0}},
        {7, "F,7,FY,-4.\n", {}, {0.0, -4.0, 0.0}},
        {8, "F,8,MY,7.\n", {0.0, 7.0, 0.0}, {}},
    };
    std::string solu;
    for (const NodeLoads& l : loads) solu += l.lines;
    const std::string path = KelTest::TempDir("nastran_moment_cards") + "/moments.cdb";
    KelTest::WriteFile(path, AnsysBrickDeck::Deck("", "", "", solu));
    FemModel model;
    {
        KelTest::LogCapture log;
        ASSERT_TRUE(ReadAnsysModel(model, path.c_str(), kAnsysReadOrdinary, 0, false));
    }
    ExpectCards(WriteNastran(model), loads);
}

TEST(NastranMomentCards, AbaqusRotationLoadsAreWrittenAsMomentCards)
{
    const std::vector<NodeLoads> loads = {
        {5, "5, 4, 100.\n5, 5, -25.\n", {100.0, -25.0, 0.0}, {}},
        {6, "6, 6, 12.5\n6, 1, 3.\n", {0.0, 0.0, 12.5}, {3.0, 0.0, 0.0}},
        {7, "7, 2, -4.\n", {}, {0.0, -4.0, 0.0}},
    };
    std::string cload = "*CLOAD\n";
    for (const NodeLoads& l : loads) cload += l.lines;
    const std::string deck =
        "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
        "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*NSET, NSET=BASE\n1, 2, 3, 4\n"
        "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
        "*BOUNDARY\nBASE, 1, 3\n*STEP\n*STATIC\n" +
        cload + "*END STEP\n";
    const std::string path = KelTest::TempDir("nastran_moment_cards") + "/moments.inp";
    KelTest::WriteFile(path, deck);
    FemModel model;
    {
        KelTest::LogCapture log;
        ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), kAbaqusReadOrdinary, 0, false));
    }
    ExpectCards(WriteNastran(model), loads);
}

}  // namespace
