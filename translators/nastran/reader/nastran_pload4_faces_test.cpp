// PLOAD4 on solid elements: in every card form the reader takes (free field, small and large
// fixed field, large free field, tabs, continuation lines) G1 and G3/G4 pick the face the NASTRAN
// rule gives on the connectivity the deck states, and the face carries the card's pressure; a card
// whose G1 or G3/G4 is blank, is no corner of its element or picks no face of it stops the read at
// its own line, named; on a shell blank G1 and G3 load the whole face and the card travels as text.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

// The elements the cases load, each on grids of its own:
//   CHEXA 12 on 1..8, the unit cube (1 2 3 4 at z = 0, 5 6 7 8 above them);
//   CPENTA 13 on 11..16 (triangles 11 12 13 and 14 15 16);
//   CTETRA 14 on 21..24;
//   CTETRA 17 on corners 41..44 and mid-side grids 45 (41-42), 46 (42-43), 47 (43-41),
//   48 (41-44), 49 (42-44), 50 (43-44);
//   the shells CQUAD4 15 on 31..34 and CTRIA3 16 on 31 32 33.
const std::string kHead =
    "SOL 101\nCEND\nLOAD = 1\nBEGIN BULK\nMAT1,1,1000.,,0.3\nPSOLID,1,1\nPSHELL,2,1,1.\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "GRID,11,,3.,0.,0.\nGRID,12,,4.,0.,0.\nGRID,13,,3.,1.,0.\nGRID,14,,3.,0.,1.\nGRID,15,,4.,0.,1.\nGRID,16,,3.,1.,1.\n"
    "GRID,21,,6.,0.,0.\nGRID,22,,7.,0.,0.\nGRID,23,,6.,1.,0.\nGRID,24,,6.,0.,1.\n"
    "GRID,31,,9.,0.,0.\nGRID,32,,10.,0.,0.\nGRID,33,,10.,1.,0.\nGRID,34,,9.,1.,0.\n"
    "GRID,41,,12.,0.,0.\nGRID,42,,14.,0.,0.\nGRID,43,,12.,2.,0.\nGRID,44,,12.,0.,2.\n"
    "GRID,45,,13.,0.,0.\nGRID,46,,13.,1.,0.\nGRID,47,,12.,1.,0.\nGRID,48,,12.,0.,1.\nGRID,49,,13.,0.,1.\n"
    "GRID,50,,12.,1.,1.\n"
    "CHEXA,12,1,1,2,3,4,5,6,+H\n+H,7,8\nCPENTA,13,1,11,12,13,14,15,16\nCTETRA,14,1,21,22,23,24\n"
    "CTETRA,17,1,41,42,43,44,45,46,+T\n+T,47,48,49,50\n"
    "CQUAD4,15,2,31,32,33,34\nCTRIA3,16,2,31,32,33\n";

// The line of the deck the first card after kHead stands on.
int FirstCardLine()
{
    int lines = 0;
    for (char c : kHead) lines += c == '\n' ? 1 : 0;
    return lines + 1;
}

std::string Pad(std::string text, std::size_t width)
{
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

// A small fixed-field card line of `fields` after the keyword (8 columns each).
std::string Small(const std::string& keyword, const std::vector<std::string>& fields)
{
    std::string line = Pad(keyword, 8);
    for (const std::string& f : fields) line += Pad(f, 8);
    return line + "\n";
}

// A large fixed-field PLOAD4: SID EID P1 P2 on the first line, P3 P4 G1 G34 on the '*'
// continuation (16 columns each).
std::string Large(const std::string& sid, const std::string& eid, const std::string& p1, const std::string& g1,
                  const std::string& g34)
{
    return "PLOAD4* " + Pad(sid, 16) + Pad(eid, 16) + Pad(p1, 16) + Pad("", 16) + "\n" + "*       " + Pad("", 16) +
           Pad("", 16) + Pad(g1, 16) + Pad(g34, 16) + "\n";
}

std::string WriteDeck(const std::string& cards)
{
    static const std::string dir = KelTest::TempDir("nastran_pload4");
    const std::string path = dir + "/pload4.bdf";
    KelTest::WriteFile(path, kHead + cards + "ENDDATA\n");
    return path;
}

// The pressure conditions of set `sid`: the grids of each and the value at each grid.
std::vector<std::pair<std::set<int>, std::vector<double>>> Pressures(const FemModel& model, int sid)
{
    std::vector<std::pair<std::set<int>, std::vector<double>>> out;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        if (bc.type != FemModel::BoundCond::kPress && bc.type != FemModel::BoundCond::kPressTable) continue;
        if (!bc.values || FemModel::GetIntValue(*bc.values, "nas_sid") != sid) continue;
        const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        EXPECT_NE(set, nullptr);
        if (set == nullptr) continue;
        KTools::List<int> ids;
        set->GetNodeIds(ids, true);
        std::set<int> grids(ids.begin(), ids.end());
        std::vector<double> values;
        for (int id : ids) {
            if (bc.hasTable == 0) {
                values.push_back(bc.value[0]);
            } else {
                const double* v = set->valueTables[bc.tableIndex].Lookup(id);
                values.push_back(v != nullptr ? *v : 1e300);
            }
        }
        out.emplace_back(grids, values);
    }
    return out;
}

std::vector<std::string> Kept(const FemModel& model, const char* section)
{
    std::vector<std::string> out;
    if (!model.modelValues.Contains(section)) return out;
    for (const String& line : *FemModel::GetStringListValue(model.modelValues, section)) out.emplace_back(line.CStr());
    return out;
}

}  // namespace

// The face of each card is the one whose corners (and mid-side grids) the deck's connectivity
// gives for G1 and G3/G4: a CHEXA face by its diagonal, a CPENTA triangle by G1 alone and a
// quadrilateral by its diagonal, a CTETRA face as the one off G4. The model's pressure acts along
// the outward normal, NASTRAN's into the face: the value carried is the card's, negated.
TEST(NastranPload4Faces, EveryFormPicksTheFaceOfItsCornersAndCarriesItsPressure)
{
    const struct {
        const char* what;
        std::string card;
        std::set<int> face;
        double pressure;
    } cases[] = {
        {"CHEXA bottom, free field", "PLOAD4,1,12,5.,,,,1,3\n", {1, 2, 3, 4}, 5.0},
        {"CHEXA top, small field", Small("PLOAD4", {"1", "12", "2.5", "", "", "", "6", "8"}), {5, 6, 7, 8}, 2.5},
        {"CHEXA x = 1, large field (G1 and G3 on the continuation)", Large("1", "12", "-4.", "2", "7"),
         {2, 3, 7, 6}, -4.0},
        {"CHEXA y = 0, large free field, the four pressures given", "PLOAD4*,1,12,3.25,3.25\n*,3.25,3.25,5,2\n",
         {1, 2, 6, 5}, 3.25},
        {"CHEXA y = 1, free field with blanks around the commas", "PLOAD4 , 1 , 12 , 7. ,,,, 4 , 7\n",
         {3, 4, 8, 7}, 7.0},
        {"CHEXA x = 0, small field with a continuation giving CID",
         Pad("PLOAD4  1       12      1.5                             8       1", 72) + "+P\n+P      0\n",
         {4, 1, 5, 8}, 1.5},
        {"CHEXA, the four pressures given", "PLOAD4,1,12,6.,6.,6.,6.,3,1\n", {1, 2, 3, 4}, 6.0},
        {"CPENTA bottom triangle, G3 absent", "PLOAD4,1,13,5.,,,,11\n", {11, 12, 13}, 5.0},
        {"CPENTA top triangle, small field with G3 blank", Small("PLOAD4", {"1", "13", "8.", "", "", "", "15", ""}),
         {14, 15, 16}, 8.0},
        {"CPENTA y = 0 quadrilateral", "PLOAD4,1,13,5.,,,,11,15\n", {11, 12, 15, 14}, 5.0},
        {"CPENTA slanted quadrilateral, tab-typed", "PLOAD4\t1\t13\t2.5\t\t\t\t12\t16\n", {12, 13, 16, 15}, 2.5},
        {"CPENTA x = 3 quadrilateral, large field", Large("1", "13", "9.", "14", "13"), {13, 11, 14, 16}, 9.0},
        {"CTETRA face off G4", "PLOAD4,1,14,5.,,,,21,24\n", {21, 22, 23}, 5.0},
        {"CTETRA face off G4 = 23", "PLOAD4,1,14,5.,,,,22,23\n", {21, 22, 24}, 5.0},
        {"CTETRA face off G4 = 21, small field", Small("PLOAD4", {"1", "14", "5.", "", "", "", "24", "21"}),
         {22, 23, 24}, 5.0},
        {"CTETRA face off G4 = 22", "PLOAD4,1,14,5.,,,,23,22\n", {21, 23, 24}, 5.0},
        {"10-grid CTETRA: the face's corners and mid-side grids", "PLOAD4,1,17,5.,,,,41,44\n",
         {41, 42, 43, 45, 46, 47}, 5.0},
        {"10-grid CTETRA, large field", Large("1", "17", "5.", "42", "41"), {42, 43, 44, 46, 49, 50}, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ":\n" + c.card);
        const std::string path = WriteDeck(c.card);
        FemModel model;
        KelTest::LogCapture log;
        std::istringstream unused;
        try {
            ReadNastranModel(unused, model, path.c_str(), 0, 0);
        } catch (const NastranFileStack::FormatError& e) {
            ADD_FAILURE() << "refused: " << e.Text().CStr();
            continue;
        }
        const auto pressures = Pressures(model, 1);
        ASSERT_EQ(pressures.size(), 1u);
        EXPECT_EQ(pressures[0].first, c.face);
        for (double v : pressures[0].second) EXPECT_EQ(v, -c.pressure);
        EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    }
}

// The cards of one set after another make one group; a shell card among them travels as text and
// the solid cards still carry their pressure, each on its own face.
TEST(NastranPload4Faces, ASetMixingSolidsAndShellsKeepsEveryCard)
{
    const std::string cards = "PLOAD4,1,12,5.,,,,1,3\nPLOAD4,1,15,2.\nPLOAD4,1,14,3.,,,,21,24\nPLOAD4,1,16,2.\n";
    const std::string path = WriteDeck(cards);
    FemModel model;
    KelTest::LogCapture log;
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0));
    const auto pressures = Pressures(model, 1);
    ASSERT_EQ(pressures.size(), 1u);
    EXPECT_EQ(pressures[0].first, (std::set<int>{1, 2, 3, 4, 21, 22, 23}));
    std::set<int> grids(pressures[0].first);
    int i = 0;
    for (int grid : grids) {
        EXPECT_EQ(pressures[0].second[static_cast<std::size_t>(i)], grid < 20 ? -5.0 : -3.0) << "grid " << grid;
        ++i;
    }
    EXPECT_EQ(Kept(model, "PLOAD"), (std::vector<std::string>{"PLOAD4,1,15,2.", "PLOAD4,1,16,2."}));
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
}

// On a shell G1 and G3 are not needed (the card loads the whole face), nor is one card per
// element (the THRU form): the card goes back as it was written and no solid face is loaded.
TEST(NastranPload4Faces, ShellCardsWithBlankGridsTravelAsText)
{
    const std::string cards[] = {
        "PLOAD4,1,15,5.\n",
        "PLOAD4,1,16,5.,,,,,\n",
        "PLOAD4,1,15,5.,,,,THRU,16\n",
        Small("PLOAD4", {"1", "16", "5."}),
    };
    for (const std::string& card : cards) {
        SCOPED_TRACE(card);
        const std::string path = WriteDeck(card);
        FemModel model;
        KelTest::LogCapture log;
        std::istringstream unused;
        ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0));
        EXPECT_TRUE(Pressures(model, 1).empty());
        EXPECT_EQ(Kept(model, "PLOAD"), (std::vector<std::string>{card.substr(0, card.size() - 1)}));
        EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    }
}

// A card on a solid whose G1 or G3/G4 is blank, names no corner of the element or picks no face
// of it stops the read at its own line with the file, the line, the element and the rule.
TEST(NastranPload4Faces, ACardThatPicksNoFaceStopsTheReadAtItsLine)
{
    const std::string hexa = "G1 and G3 must be diagonally opposite corners of one face";
    const std::string penta =
        "G1 must be a corner of the face and G3 blank for a triangular face or the diagonally opposite corner of "
        "a quadrilateral one";
    const std::string tetra = "G1 must be a corner of the face and G4 the corner off it";
    const struct {
        const char* what;
        std::string cards;
        int line;             // of the refused card, 1 for the first card
        std::string reason;   // after "PLOAD4 of set 1 on "
    } cases[] = {
        {"CHEXA, G1 and G3 blank", "PLOAD4,1,12,5.\n", 1, "CHEXA 12: G1 is blank; " + hexa},
        {"CHEXA, G3 blank", "PLOAD4,1,12,5.,,,,1\n", 1, "CHEXA 12: G3 is blank; " + hexa},
        {"CHEXA, G1 blank", "PLOAD4,1,12,5.,,,,,3\n", 1, "CHEXA 12: G1 is blank; " + hexa},
        {"CHEXA, small field, G3 a blank field", Small("PLOAD4", {"1", "12", "5.", "", "", "", "1", ""}), 1,
         "CHEXA 12: G3 is blank; " + hexa},
        {"CHEXA, large field, G3 blank on the continuation", Large("1", "12", "5.", "6", ""), 1,
         "CHEXA 12: G3 is blank; " + hexa},
        {"CHEXA, an edge", "PLOAD4,1,12,5.,,,,1,2\n", 1, "CHEXA 12: grids 1 and 2 are the ends of an edge; " + hexa},
        {"CHEXA, a space diagonal", "PLOAD4,1,12,5.,,,,1,7\n", 1,
         "CHEXA 12: grids 1 and 7 lie on no face together; " + hexa},
        {"CHEXA, G3 a grid of another element", "PLOAD4,1,12,5.,,,,1,21\n", 1,
         "CHEXA 12: G3 (grid 21) is no corner of the element; " + hexa},
        {"CHEXA, G1 a grid the deck lacks", "PLOAD4,1,12,5.,,,,99,3\n", 1,
         "CHEXA 12: G1 (grid 99) is no corner of the element; " + hexa},
        {"CHEXA, G1 and G3 one grid", "PLOAD4,1,12,5.,,,,3,3\n", 1, "CHEXA 12: G1 and G3 are both grid 3; " + hexa},
        {"CHEXA, the THRU form", "PLOAD4,1,12,5.,,,,THRU,14\n", 1,
         "CHEXA 12: the THRU form loads shell elements only; " + hexa},
        {"CHEXA, an edge on a card with a load direction", "PLOAD4,1,12,5.,,,,1,2,+P\n+P,0,1.,0.,0.\n", 1,
         "CHEXA 12: grids 1 and 2 are the ends of an edge; " + hexa},
        {"CPENTA, G1 blank", "PLOAD4,1,13,5.,,,,,15\n", 1, "CPENTA 13: G1 is blank; " + penta},
        {"CPENTA, a triangle's edge", "PLOAD4,1,13,5.,,,,11,12\n", 1,
         "CPENTA 13: grids 11 and 12 are the ends of an edge; " + penta},
        {"CPENTA, an edge between the triangles", "PLOAD4,1,13,5.,,,,11,14\n", 1,
         "CPENTA 13: grids 11 and 14 are the ends of an edge; " + penta},
        {"CTETRA, G4 blank", "PLOAD4,1,14,5.,,,,21\n", 1, "CTETRA 14: G4 is blank; " + tetra},
        {"CTETRA, G1 blank", "PLOAD4,1,14,5.,,,,,24\n", 1, "CTETRA 14: G1 is blank; " + tetra},
        {"10-grid CTETRA, G1 a mid-side grid", "PLOAD4,1,17,5.,,,,45,44\n", 1,
         "CTETRA 17: G1 (grid 45) is no corner of the element; " + tetra},
        {"the second card of a set", "PLOAD4,1,12,5.,,,,1,3\nPLOAD4,1,14,5.,,,,21\n", 2,
         "CTETRA 14: G4 is blank; " + tetra},
        {"a solid card after a shell card of its set", "PLOAD4,1,15,5.\nPLOAD4,1,12,5.,,,,1\n", 2,
         "CHEXA 12: G3 is blank; " + hexa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ":\n" + c.cards);
        const std::string path = WriteDeck(c.cards);
        FemModel model;
        KelTest::LogCapture log;
        std::istringstream unused;
        const std::string expected =
            path + ", line " + std::to_string(FirstCardLine() + c.line - 1) + ": PLOAD4 of set 1 on " + c.reason;
        try {
            ReadNastranModel(unused, model, path.c_str(), 0, 0);
            ADD_FAILURE() << "read without an error";
        } catch (const NastranFileStack::FormatError& e) {
            EXPECT_EQ(std::string(e.Text().CStr()), expected);
            EXPECT_EQ(std::string(e.fileName.CStr()), path);
            EXPECT_EQ(e.lineNumber, FirstCardLine() + c.line - 1);
        }
        EXPECT_EQ(log.Warnings(expected), 1) << log.Text();
    }
}
