// NASTRAN decks read, written and read again: the grids, solid elements, constraint sets, forces,
// moments, face pressures and rigid elements of the model read back are those of the cards of the
// original deck, counted by a scanner of this test that knows the card forms but none of the
// reader's code; and a model written twice gives the same text twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;
using BC = FemModel::BoundCond;

// ----- The scanner of the original deck -----

struct ScannedCard {
    std::string keyword;              // upper case, without a trailing '*'
    std::vector<std::string> fields;  // data fields 2, 3, ... of the card and its continuations
    int line = 0;
};

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The ten slots of one line: slot 0 the keyword or continuation mark, 1-8 the data (1-4 of a
// large-field line, 16 columns each), 9 the continuation mark. Free field when it has a comma.
std::vector<std::string> Slots(const std::string& line)
{
    std::vector<std::string> slots;
    if (line.find(',') != std::string::npos) {
        const std::string body = line.substr(0, line.find('$'));
        std::string item;
        for (char c : body) {
            if (c == ',') {
                slots.push_back(Trim(item));
                item.clear();
            } else {
                item.push_back(c);
            }
        }
        slots.push_back(Trim(item));
        return slots;
    }
    const std::string head = line.substr(0, std::min<std::size_t>(8, line.size()));
    slots.push_back(Trim(head));
    const bool large = !Trim(head).empty() && Trim(head).back() == '*';
    const std::size_t width = large ? 16 : 8;
    for (std::size_t at = 8; at < 72 && at < line.size(); at += width) slots.push_back(Trim(line.substr(at, width)));
    return slots;
}

// The bulk-data cards of a deck: after BEGIN BULK (or from the top when there is none) up to
// ENDDATA. Comment lines stand anywhere; a line that begins with a letter begins a card, any other
// line continues the card before it.
std::vector<ScannedCard> ScanBulk(const std::string& text)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    std::size_t first = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string upper = Upper(Trim(lines[i]));
        if (upper.rfind("BEGIN", 0) == 0 && upper.find("BULK") != std::string::npos) first = i + 1;
    }
    std::vector<ScannedCard> cards;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (Trim(line).empty() || line[0] == '$') continue;
        if (Upper(line).rfind("ENDDATA", 0) == 0) break;
        std::vector<std::string> slots = Slots(line);
        const bool large = !slots[0].empty() && slots[0].back() == '*';
        const std::size_t data = large ? 4 : 8;
        if (std::isalpha(static_cast<unsigned char>(line[0]))) {
            ScannedCard card;
            card.keyword = Upper(slots[0]);
            if (large) card.keyword.pop_back();
            card.line = static_cast<int>(i) + 1;
            cards.push_back(card);
        }
        if (cards.empty()) continue;
        for (std::size_t s = 1; s <= data && s < slots.size(); ++s) cards.back().fields.push_back(slots[s]);
    }
    // Blank fields at the end of a card carry nothing.
    for (ScannedCard& card : cards)
        while (!card.fields.empty() && card.fields.back().empty()) card.fields.pop_back();
    return cards;
}

int Int(const std::string& field) { return field.empty() ? 0 : std::stoi(field); }

// A NASTRAN real: 1.5-3 is 1.5E-3.
double Real(const std::string& field)
{
    if (field.empty()) return 0.0;
    const std::size_t sign = field.find_first_of("+-", 1);
    if (sign == std::string::npos || std::toupper(static_cast<unsigned char>(field[sign - 1])) == 'E') return std::stod(field);
    return std::stod(field.substr(0, sign)) * std::pow(10.0, std::stod(field.substr(sign)));
}

const char* const kComponents[6] = {"x", "y", "z", "rx", "ry", "rz"};

// What the cards of a deck hold, in the model's terms.
struct Truth {
    std::set<int> grids;
    std::map<int, int> solidGrids;                      // element -> number of its grids
    std::map<std::string, std::set<int>> constraintSets;   // "SPC1_10_x" -> grids
    std::map<int, std::set<int>> forceGrids, momentGrids;  // SID -> grids with a nonzero vector
    std::map<int, std::set<int>> pressedGrids;             // SID -> grids of the faces named
    int gravities = 0;
    std::map<int, std::pair<int, std::set<int>>> rigid;    // RBE2 element -> independent, dependent grids
    std::map<std::string, std::set<int>> rigidSets;        // "rigid_body_2_grid_nodes" -> grids
    // SPCADD and LOAD combinations that a case-control selection names: SID -> member SIDs, and
    // SID -> overall scale and (member, scale) pairs.
    std::map<int, std::set<int>> spcAdds;
    std::map<int, std::pair<double, std::set<std::pair<int, double>>>> loadCombinations;
};

// The SIDs that "SPC = n" and "LOAD = n" commands before BEGIN BULK select.
std::pair<std::set<int>, std::set<int>> Selections(const std::string& text)
{
    std::set<int> spc;
    std::set<int> load;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string upper = Upper(Trim(line));
        if (upper.rfind("BEGIN", 0) == 0 && upper.find("BULK") != std::string::npos) break;
        const std::size_t equals = upper.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = Trim(upper.substr(0, equals));
        const std::string value = Trim(upper.substr(equals + 1));
        if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) continue;
        if (name == "SPC") spc.insert(std::stoi(value));
        if (name == "LOAD") load.insert(std::stoi(value));
    }
    return {spc, load};
}

// The grids of the face of a CTETRA that PLOAD4 names by G1 and the corner off the face:
// the three corners other than that one and the mid-side grids of their edges (G5 on 1-2, G6
// on 2-3, G7 on 3-1, G8 on 1-4, G9 on 2-4, G10 on 3-4).
std::set<int> TetFace(const std::vector<int>& grids, int opposite)
{
    const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    std::set<int> face;
    int off = -1;
    for (int c = 0; c < 4; ++c)
        if (grids[c] == opposite) off = c;
    if (off < 0) return face;
    for (int c = 0; c < 4; ++c)
        if (c != off) face.insert(grids[c]);
    if (grids.size() == 10)
        for (int e = 0; e < 6; ++e)
            if (edges[e][0] != off && edges[e][1] != off) face.insert(grids[4 + e]);
    return face;
}

Truth Count(const std::vector<ScannedCard>& cards, const std::pair<std::set<int>, std::set<int>>& selected = {})
{
    Truth truth;
    std::map<int, std::vector<int>> tets;
    auto constrain = [&](const std::string& kind, int sid, const std::string& dofs, int grid) {
        for (char d : dofs)
            if (d >= '1' && d <= '6')
                truth.constraintSets[kind + "_" + std::to_string(sid) + "_" + kComponents[d - '1']].insert(grid);
    };
    for (const ScannedCard& card : cards) {
        const std::vector<std::string>& f = card.fields;
        const std::string& k = card.keyword;
        if (k == "GRID") {
            truth.grids.insert(Int(f[0]));
        } else if (k == "CTETRA" || k == "CHEXA" || k == "CPENTA" || k == "CPYRAM") {
            std::vector<int> grids;
            for (std::size_t i = 2; i < f.size(); ++i)
                if (!f[i].empty()) grids.push_back(Int(f[i]));
            truth.solidGrids[Int(f[0])] = static_cast<int>(grids.size());
            if (k == "CTETRA") tets[Int(f[0])] = grids;
        } else if (k == "SPC1") {
            const int sid = Int(f[0]);
            if (f.size() > 3 && Upper(f[3]) == "THRU") {
                for (int g = Int(f[2]); g <= Int(f[4]); ++g) constrain("SPC1", sid, f[1], g);
            } else {
                for (std::size_t i = 2; i < f.size(); ++i)
                    if (!f[i].empty()) constrain("SPC1", sid, f[1], Int(f[i]));
            }
        } else if (k == "SPC") {
            for (std::size_t i = 1; i + 1 < f.size(); i += 3) constrain("SPC", Int(f[0]), f[i + 1], Int(f[i]));
        } else if (k == "FORCE" || k == "MOMENT") {
            const double scale = Real(f[3]);
            bool nonzero = false;
            for (std::size_t i = 4; i < 7 && i < f.size(); ++i) nonzero = nonzero || scale * Real(f[i]) != 0.0;
            if (nonzero) (k == "FORCE" ? truth.forceGrids : truth.momentGrids)[Int(f[0])].insert(Int(f[1]));
        } else if (k == "PLOAD4") {
            const auto tet = tets.find(Int(f[1]));
            if (tet == tets.end()) {
                ADD_FAILURE() << "line " << card.line << ": PLOAD4 on an element this scanner has no face table of";
                continue;
            }
            const std::set<int> face = TetFace(tet->second, Int(f[7]));
            truth.pressedGrids[Int(f[0])].insert(face.begin(), face.end());
        } else if (k == "GRAV") {
            ++truth.gravities;
        } else if (k == "RBE2") {
            std::set<int> dependent;
            for (std::size_t i = 3; i < f.size(); ++i)
                if (!f[i].empty() && f[i].find('.') == std::string::npos) dependent.insert(Int(f[i]));
            truth.rigid[Int(f[0])] = {Int(f[1]), dependent};
            // The rigid elements are numbered in the order of their cards.
            const std::string body = "rigid_body_" + std::to_string(truth.rigid.size());
            truth.rigidSets[body + "_ref_node"] = {Int(f[1])};
            truth.rigidSets[body + "_grid_nodes"] = dependent;
        } else if (k == "SPCADD" && selected.first.count(Int(f[0])) > 0) {
            for (std::size_t i = 1; i < f.size(); ++i)
                if (!f[i].empty()) truth.spcAdds[Int(f[0])].insert(Int(f[i]));
        } else if (k == "LOAD" && selected.second.count(Int(f[0])) > 0) {
            auto& combination = truth.loadCombinations[Int(f[0])];
            combination.first = Real(f[1]);
            for (std::size_t i = 2; i + 1 < f.size(); i += 2) combination.second.insert({Int(f[i + 1]), Real(f[i])});
        } else if (k == "RBE3" || k == "RBE1") {
            ADD_FAILURE() << "line " << card.line << ": " << k << " is not counted by this scanner";
        }
    }
    return truth;
}

// ----- The same from a model -----

std::set<int> NodeIds(const FemModel& model, int setId)
{
    std::set<int> out;
    if (const FemModel::IdSet* set = model.FindNodeSetById(setId)) {
        KTools::List<int> ids;
        set->GetIds(ids, true);
        out.insert(ids.begin(), ids.end());
    }
    return out;
}

int Sid(const BC& bc) { return bc.values && bc.values->Contains("nas_sid") ? FemModel::GetIntValue(*bc.values, "nas_sid") : 0; }

Truth Held(const FemModel& model)
{
    Truth held;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) held.grids.insert(it.Key());
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next()) held.grids.insert(it.Key());
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) held.solidGrids[it.Key()] = it.Value().nodes.Count();
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const std::string name = it.Value().name.CStr();
        if (name.rfind("SPC", 0) == 0) held.constraintSets[name] = NodeIds(model, it.Key());
        if (name.rfind("rigid_body_", 0) == 0) held.rigidSets[name] = NodeIds(model, it.Key());
    }
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& bc = it.Value();
        if (bc.type == BC::kAccel) ++held.gravities;
        if (bc.targetKind != BC::kTargetNodeSet) continue;
        const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        std::map<int, std::set<int>>* into = nullptr;
        if (bc.type == BC::kForce || bc.type == BC::kForceTable) into = &held.forceGrids;
        if (bc.type == BC::kMoment || bc.type == BC::kMomentTable) into = &held.momentGrids;
        if (bc.type == BC::kPress || bc.type == BC::kPressTable) into = &held.pressedGrids;
        if (into == nullptr || set == nullptr) continue;
        // A force or moment acts where its value is not zero.
        const bool vector = into != &held.pressedGrids;
        const KTools::Dict<int, double>* table =
            bc.hasTable != 0 && bc.tableIndex >= 0 && bc.tableIndex < set->valueTables.Count() ? &set->valueTables[bc.tableIndex] : nullptr;
        for (const int node : NodeIds(model, bc.targetId)) {
            const double* v = table != nullptr ? table->Lookup(node) : &bc.value[0];
            if (!vector || (v != nullptr && *v != 0.0)) (*into)[Sid(bc)].insert(node);
        }
    }
    for (const FemModel::LoadStep& step : model.loadSteps) {
        if (step.spcSetId > 0 && step.spcSetIds.Count() > 0)
            for (auto it = step.spcSetIds.Begin(); it.Valid(); it.Next()) held.spcAdds[step.spcSetId].insert(it.Key());
        if (step.loadSetId > 0 && step.loadCombination.Count() > 0) {
            auto& combination = held.loadCombinations[step.loadSetId];
            combination.first = step.loadScale;
            for (const auto& member : step.loadCombination) combination.second.insert({member.first, member.second});
        }
    }
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& record = it.Value();
        if (record.type != FemModel::Constraint::kRbe2 || record.nodes.Count() == 0) continue;
        held.rigid[record.elemNumber] = {record.nodes[0], std::set<int>(record.secondNodes.begin(), record.secondNodes.end())};
    }
    return held;
}

void ExpectSame(const Truth& truth, const Truth& held)
{
    EXPECT_EQ(held.grids, truth.grids);
    EXPECT_EQ(held.solidGrids, truth.solidGrids);
    EXPECT_EQ(held.constraintSets, truth.constraintSets);
    EXPECT_EQ(held.forceGrids, truth.forceGrids);
    EXPECT_EQ(held.momentGrids, truth.momentGrids);
    EXPECT_EQ(held.pressedGrids, truth.pressedGrids);
    EXPECT_EQ(held.gravities, truth.gravities);
    EXPECT_EQ(held.rigid, truth.rigid);
    EXPECT_EQ(held.rigidSets, truth.rigidSets);
    EXPECT_EQ(held.spcAdds, truth.spcAdds);
    EXPECT_EQ(held.loadCombinations, truth.loadCombinations);
}

// Reads the deck at `path`, writes it, reads the text written and writes that: both models hold
// what the deck's cards hold, and the two texts are the same.
void RoundTrip(const std::string& path, const std::string& tag)
{
    const std::string text = KelTest::ReadFile(path);
    const Truth truth = Count(ScanBulk(text), Selections(text));
    FemModel first = NastranTest::Read(path);
    {
        SCOPED_TRACE("as read");
        ExpectSame(truth, Held(first));
    }
    const std::string written = NastranTest::Write(first);
    FemModel second = NastranTest::ReadText(tag + "_written.bdf", written);
    {
        SCOPED_TRACE("read back");
        ExpectSame(truth, Held(second));
    }
    EXPECT_EQ(NastranTest::Write(second), written);
}

// The scanner itself, on the card forms it must tell apart.
TEST(NastranRoundTrip, ScannerReadsTheCardForms)
{
    const std::string large = "GRID*   " + std::string(15, ' ') + "7" + std::string(16, ' ') + std::string(13, ' ') + "1.0" +
                              std::string(13, ' ') + "2.0\n*       " + std::string(13, ' ') + "3.0\n";
    const std::vector<ScannedCard> cards =
        ScanBulk("SOL 101\nCEND\nBEGIN BULK\n" + large +
                 "CTETRA,1,1,1,2,3,4,5,6\n$ between\n,7,8,9,10\nSPC1    1       123     5       THRU    8\n"
                 "SPC,2,3,12,0.\nENDDATA\nGRID,99\n");
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].keyword, "GRID");
    EXPECT_EQ(cards[0].fields, (std::vector<std::string>{"7", "", "1.0", "2.0", "3.0"}));
    EXPECT_EQ(cards[1].fields.size(), 12u);
    const Truth truth = Count(cards);
    EXPECT_EQ(truth.grids, (std::set<int>{7}));
    EXPECT_EQ(truth.solidGrids, (std::map<int, int>{{1, 10}}));
    EXPECT_EQ(truth.constraintSets.at("SPC1_1_z"), (std::set<int>{5, 6, 7, 8}));
    EXPECT_EQ(truth.constraintSets.at("SPC_2_y"), (std::set<int>{3}));
    EXPECT_EQ(truth.constraintSets.size(), 5u);
    // Combinations count when case control selects them.
    const std::string combined = "SOL 101\nCEND\nSPC = 10\nSUBCASE 1\n  LOAD = 2\nBEGIN BULK\n"
                                 "SPCADD,10,1,2\nSPCADD,11,3\nLOAD,2,2.,1.5,7,0.5,8\nLOAD,3,1.,1.,8\n";
    const Truth selected = Count(ScanBulk(combined), Selections(combined));
    EXPECT_EQ(selected.spcAdds, (std::map<int, std::set<int>>{{10, {1, 2}}}));
    ASSERT_EQ(selected.loadCombinations.size(), 1u);
    EXPECT_EQ(selected.loadCombinations.at(2).first, 2.0);
    EXPECT_EQ(selected.loadCombinations.at(2).second, (std::set<std::pair<int, double>>{{7, 1.5}, {8, 0.5}}));
    EXPECT_EQ(Real("1.5-3"), 1.5e-3);
    EXPECT_EQ(Real("-2.5+2"), -250.0);
    EXPECT_EQ(Real("1.0E-3"), 1.0e-3);
}

// The decks of other tools under ../shared/realdata/nastran.
TEST(NastranRoundTrip, RealDecksKeepTheirCards)
{
    const std::string dir = NastranTest::RealDataDir();
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << dir << " is absent";
    std::vector<std::string> decks;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".bdf") decks.push_back(entry.path().string());
    std::sort(decks.begin(), decks.end());
    ASSERT_FALSE(decks.empty());
    for (const std::string& deck : decks) {
        SCOPED_TRACE(deck);
        RoundTrip(deck, std::filesystem::path(deck).stem().string());
    }
}

// The faults a round trip showed, each on a small deck of its own.
TEST(NastranRoundTrip, SmallDecksKeepTheirCards)
{
    for (const char* fixture : {"nastran/round_trip/comment_in_card.bdf", "nastran/round_trip/spc_and_spc1.bdf",
                                "nastran/round_trip/two_rbe2.bdf"}) {
        SCOPED_TRACE(fixture);
        RoundTrip(KelTest::TestData(fixture), std::filesystem::path(fixture).stem().string());
    }
}

}  // namespace
