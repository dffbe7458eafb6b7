// NX connections of a NASTRAN deck: contact, glue and cyclic sets with their BSURFS faces read
// into contact pairs and ties and written back; the crack-face contact of a cracked block; the
// selections of the case control; mutated decks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using NastranTest::BlockElem;
using NastranTest::BlockGrid;
using NastranTest::Card;

constexpr int kN = 2;   // the 2 x 2 x 2 block

int G(int i, int j, int k) { return BlockGrid(kN, i, j, k); }
std::string S(int value) { return std::to_string(value); }

// The faces of the block's side z = k (k 0 or 2), x = i or y = j as BSURFS groups: each face
// named by its element and three of its corners.
std::vector<std::string> FaceGroups(char side, int at)
{
    std::vector<std::string> fields;
    for (int a = 0; a < kN; ++a)
        for (int b = 0; b < kN; ++b) {
            int elem = 0;
            int g[3] = {0, 0, 0};
            const int layer = at == 0 ? 0 : kN - 1;
            if (side == 'z') {
                elem = BlockElem(kN, a, b, layer);
                g[0] = G(a, b, at), g[1] = G(a + 1, b, at), g[2] = G(a + 1, b + 1, at);
            } else if (side == 'x') {
                elem = BlockElem(kN, layer, a, b);
                g[0] = G(at, a, b), g[1] = G(at, a + 1, b), g[2] = G(at, a + 1, b + 1);
            } else {
                elem = BlockElem(kN, a, layer, b);
                g[0] = G(a, at, b), g[1] = G(a + 1, at, b), g[2] = G(a + 1, at, b + 1);
            }
            for (int v : {elem, g[0], g[1], g[2]}) fields.push_back(S(v));
        }
    return fields;
}

std::string Bsurfs(int id, char side, int at)
{
    std::vector<std::string> fields = {S(id), "", "", ""};
    for (const std::string& f : FaceGroups(side, at)) fields.push_back(f);
    return Card("BSURFS", fields);
}

// Kept verbatim: these lines must come back byte for byte.
const char* const kRbe1 = "RBE1    300     9       123     10      456                             +\n"
                          "+       UM      11      123\n";
const char* const kBolt = "BOLT    7       1       1       2       3\n";
const char* const kCycAxis = "CYCAXIS 14      15      16\n";
const char* const kBoltLoad = "  BOLTLD = 4";

std::string ConnectionDeck(bool selectContacts = true)
{
    std::string deck = "SOL 101\nCEND\nTITLE = connections\n";
    if (selectContacts) deck += "BCSET = 10\n";
    deck += "BGSET = 5\nCYCSET = 3\nSUBCASE 1\n  SPC = 1\n" + std::string(kBoltLoad) + "\nBEGIN BULK\n";
    deck += NastranTest::BlockCards(kN);
    // Grids no element uses: the independent grids of the rigid elements.
    deck += "GRID,101,,1.,1.,3.\nGRID,102,,1.,1.,-1.\n";
    deck += "PSOLID,1,1\nMAT1,1,210000.,,0.3\n";
    deck += Bsurfs(7, 'z', 2) + Bsurfs(8, 'z', 0) + Bsurfs(11, 'x', 0) + Bsurfs(12, 'x', 2) + Bsurfs(13, 'y', 0) +
            Bsurfs(14, 'y', 2);
    // Two card lines: the second, without an id, is a second pair.
    deck += Card("BCTSET", {"1", "7", "8", "0.15", "0.0", "0.5", "", "", "", "11", "12", "0.2", "0.0", "0.3", "", ""}, true);
    deck += Card("BCTADD", {"10", "1"});
    deck += Card("BCTPARM", {"10", "PENN", "10.0", "PENT", "1.0"});
    deck += Card("BCRPARA", {"7", "TOP", "0.01", "FLEX"});
    deck += Card("BCRPARA", {"12", "BOT", "0.02", "RIGID"});
    deck += Card("BGSET", {"5", "13", "14", "1.0000", "", "0.0100"});
    deck += Card("BGPARM", {"5", "PENGLUE", "1000."});
    deck += Card("CYCSET", {"3", "1", "2", "", "", "", "", "", "11", "12"});
    deck += kCycAxis;
    deck += Card("RBE2", {"100", "101", "123456", S(G(0, 0, 2)), S(G(1, 0, 2)), S(G(2, 0, 2)), "0.5"});
    deck += Card("RBE3", {"200", "", "102", "123", "1.0", "123", S(G(0, 0, 0)), S(G(1, 0, 0))});
    deck += kRbe1;
    deck += kBolt;
    deck += "SPC1,1,123," + S(G(0, 0, 0)) + "\nENDDATA\n";
    return deck;
}

List<String> Texts(std::initializer_list<const char*> items)
{
    List<String> out;
    for (const char* item : items) out.Append(item);
    return out;
}

const List<String>* ListValue(const FemModel::ValueDictPtr& values, const char* name)
{
    if (!values || !values->Contains(name)) return nullptr;
    return FemModel::GetStringListValue(*values, name);
}

std::vector<std::string> Std(const List<String>* list)
{
    std::vector<std::string> out;
    if (list != nullptr)
        for (const String& s : *list) out.emplace_back(s.CStr());
    return out;
}

std::vector<std::string> Std(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

std::set<int> FacesOfSurfSet(const FemModel& model, const char* name)
{
    std::set<int> out;
    const int* id = model.surfSetNames.Lookup(name);
    if (id == nullptr) return out;
    List<int> keys;
    model.FindSurfSet(*id)->GetIds(keys, true);
    out.insert(keys.begin(), keys.end());
    return out;
}

// The face keys of the block's top z = 2, found from each face's four corners by the model.
std::set<int> TopFaceKeys(FemModel& model)
{
    model.BuildNodeElemMap();
    std::set<int> keys;
    for (int a = 0; a < kN; ++a)
        for (int b = 0; b < kN; ++b) {
            int elem = -1;
            int face = -1;
            List<int> corners;
            for (int id : {G(a, b, 2), G(a + 1, b, 2), G(a + 1, b + 1, 2), G(a, b + 1, 2)}) corners.Append(id);
            EXPECT_TRUE(model.FindFaceByNodes(corners, elem, face));
            keys.insert(FemModel::FaceKey(elem, face));
        }
    return keys;
}

// Every named list of the pairs, ties and the kept sections, as one comparable text.
std::string Connections(const FemModel& model)
{
    // Blocks sorted: the tables iterate in hash order.
    std::vector<std::string> blocks;
    auto values = [&](const FemModel::ValueDictPtr& dict) {
        std::string text;
        if (!dict) return text;
        std::vector<std::string> lines;
        for (auto it = dict->Begin(); it.Valid(); it.Next()) {
            std::string line = std::string(it.Key().CStr()) + "=";
            if (const List<String>* list = ListValue(dict, it.Key().CStr()))
                for (int i = 0; i < list->Count(); ++i) {
                    // The parameter card's own id is the id of the set it was given for: through
                    // the round trip every pair has a set of its own.
                    if (i == 0 && it.Key() == "contact_bctparm") continue;
                    line += std::string("[") + (*list)[i].CStr() + "]";
                }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines) text += "  " + line + "\n";
        return text;
    };
    for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
        const FemModel::ContactPair& pair = it.Value();
        blocks.push_back(std::string("pair ") + pair.name.CStr() + " " + pair.mainSurfaces[0].CStr() + " " +
                         pair.mateSurfaces[0].CStr() + "\n" + values(pair.values));
    }
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) {
        const FemModel::Tie& tie = it.Value();
        blocks.push_back(std::string("tie ") + tie.name.CStr() + " " + tie.mainSurfaces[0].CStr() + " " +
                         tie.mateSurfaces[0].CStr() + "\n" + values(tie.values));
    }
    std::sort(blocks.begin(), blocks.end());
    std::ostringstream out;
    for (const std::string& block : blocks) out << block;
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& c = it.Value();
        out << "rigid " << c.id << " type " << c.type << " eid " << c.elemNumber << " grid " << c.nodes[0] << " cm "
            << c.refComponents.CStr() << " c1 " << c.memberComponents.CStr() << " wt " << c.weight << " grids";
        for (int g : c.secondNodes) out << " " << g;
        if (c.values && c.values->Contains("alpha")) out << " alpha " << FemModel::GetFloatValue(*c.values, "alpha");
        out << "\n";
    }
    for (const char* section : {"RBE", "BOLT", "CYCSYM"}) {
        if (!model.modelValues.Contains(section)) continue;
        out << section << ":\n";
        for (const String& line : *FemModel::GetStringListValue(model.modelValues, section)) out << line.CStr() << "\n";
    }
    return out.str();
}

int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The members of a combination card in the order of the pair table.
        if (line.rfind("BCTADD", 0) == 0) {
            std::vector<std::string> fields;
            for (std::size_t c = 8; c < line.size(); c += 8) fields.push_back(line.substr(c, 8));
            std::sort(fields.begin() + 1, fields.end());
            line = line.substr(0, 8);
            for (const std::string& f : fields) line += f;
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(NastranConnections, DeckReadsIntoPairsTiesAndCyclicTies)
{
    FemModel model = NastranTest::ReadText("connections.bdf", ConnectionDeck());
    String version;
    EXPECT_EQ(std::string(FemModel::GetStringValue(model.modelValues, version, "NastranVersion").CStr()), "NX");

    // The BCTSET's two lines through BCTADD 10: the first pair under the card's id, the second
    // one above the pairs made so far; both carry the parameters of the selected set.
    ASSERT_EQ(model.contactPairs.Count(), 2);
    const FemModel::ContactPair* first = model.contactPairs.Lookup("bcsid_1");
    const FemModel::ContactPair* second = model.contactPairs.Lookup("bcsid_2");
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(Std(ListValue(first->values, "contact_data")), Std({"1", "7", "8", "0.15", "0.0", "0.5"}));
    EXPECT_EQ(Std(ListValue(second->values, "contact_data")), Std({"2", "11", "12", "0.2", "0.0", "0.3"}));
    EXPECT_EQ(Std(ListValue(first->values, "contact_bctparm")), Std({"10", "PENN", "10.0", "PENT", "1.0"}));
    EXPECT_EQ(Std(ListValue(first->values, "contact_main_bcparams")), Std({"7", "TOP", "0.01", "FLEX"}));
    EXPECT_EQ(ListValue(first->values, "contact_mate_bcparams"), nullptr);
    EXPECT_EQ(Std(ListValue(second->values, "contact_mate_bcparams")), Std({"12", "BOT", "0.02", "RIGID"}));
    EXPECT_EQ(std::string(first->mainSurfaces[0].CStr()), "bsurfs_7");
    EXPECT_EQ(std::string(first->mateSurfaces[0].CStr()), "bsurfs_8");

    const FemModel::Tie* tie = model.ties.Lookup("bgsid_5");
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(Std(ListValue(tie->values, "tie_data")), Std({"5", "13", "14", "1.0000", "", "0.0100"}));
    EXPECT_EQ(Std(ListValue(tie->values, "tie_bgparm")), Std({"5", "PENGLUE", "1000."}));
    const FemModel::Tie* cyclic = model.ties.Lookup("cycsid_3");
    ASSERT_NE(cyclic, nullptr);
    EXPECT_EQ(Std(ListValue(cyclic->values, "cyclic_symmetry")), Std({"3", "1", "2", "", "", "", "", "", "11", "12"}));
    EXPECT_EQ(Std(ListValue(cyclic->values, "tie_mate_bcparams")), Std({"12", "BOT", "0.02", "RIGID"}));

    // Three corners name each face; the surface holds exactly the four faces of the top.
    EXPECT_EQ(FacesOfSurfSet(model, "bsurfs_7"), TopFaceKeys(model));
    const FemModel::IdSet* top = model.FindNodeSet("bsurfs_7");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Count(), 9);
    const FemModel::Surface* surface = model.FindSurface(*model.surfaceNames.Lookup("bsurfs_7"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->type, FemModel::Surface::kElementBased);
}

TEST(NastranConnections, RoundTripThroughNxKeepsEverything)
{
    const std::string deck = ConnectionDeck();
    FemModel model = NastranTest::ReadText("round_trip.bdf", deck);
    const std::string written = NastranTest::Write(model);
    FemModel again = NastranTest::ReadText("round_trip_again.bdf", written);

    EXPECT_EQ(Connections(again), Connections(model)) << written;
    for (const char* name : {"bsurfs_7", "bsurfs_8", "bsurfs_11", "bsurfs_12", "bsurfs_13", "bsurfs_14"}) {
        EXPECT_FALSE(FacesOfSurfSet(model, name).empty()) << name;
        EXPECT_EQ(FacesOfSurfSet(again, name), FacesOfSurfSet(model, name)) << name;
    }
    // The kept cards come back byte for byte, the BOLTLD selection inside its subcase.
    for (const char* kept : {kRbe1, kBolt, kCycAxis}) EXPECT_NE(written.find(kept), std::string::npos) << kept;
    const std::size_t subcase = written.find("SUBCASE 1\n");
    ASSERT_NE(subcase, std::string::npos);
    EXPECT_NE(written.find(std::string(kBoltLoad) + "\n", subcase), std::string::npos) << written;
    // A BSURFS shared by a pair and the cyclic tie is written once.
    EXPECT_EQ(Occurrences(written, "BSURFS        11"), 1) << written;
    EXPECT_EQ(Occurrences(written, "BGPARM         5 PENGLUE   1000.\n"), 1) << written;
    // The selections: the two pairs through a BCTADD one above the larger id.
    EXPECT_NE(written.find("  BGSET = 5\n  BCSET = 3\n  CYCSET = 3\n"), std::string::npos) << written;
    EXPECT_TRUE(written.find("BCTADD         3       1       2\n") != std::string::npos ||
                written.find("BCTADD         3       2       1\n") != std::string::npos)
        << written;
    // Written again from what was read back, the deck holds the same lines (the pair table
    // iterates in hash order, which the history of the table decides).
    EXPECT_EQ(SortedLines(NastranTest::Write(again)), SortedLines(written));
}

TEST(NastranConnections, UnselectedSetsAndMscDialectWriteNoConnection)
{
    FemModel unselected = NastranTest::ReadText("unselected.bdf", ConnectionDeck(false));
    EXPECT_EQ(unselected.contactPairs.Count(), 0);
    std::string text = NastranTest::Write(unselected);
    EXPECT_EQ(text.find("BCTSET"), std::string::npos);
    EXPECT_EQ(text.find("BCSET"), std::string::npos);

    // Written as MSC: no connection card, and no selection of a set the deck would lack.
    FemModel model = NastranTest::ReadText("msc.bdf", ConnectionDeck());
    FemModel::SetStringValue(model.modelValues, "NastranVersion", "MSC");
    text = NastranTest::Write(model);
    for (const char* absent : {"BCSET", "BGSET", "CYCSET", "BCTSET", "BSURFS", "BCTADD", "BGPARM", "CYCAXIS"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    EXPECT_NE(text.find("RBE2"), std::string::npos);
}

TEST(NastranConnections, MissingSurfacesAreReportedAndSkipped)
{
    // BCTSET 1 names BSURFS 9, which the deck lacks; "bsurfs" in lower case is not read.
    std::string deck = "SOL 101\nCEND\nBCSET = 1\nSUBCASE 1\nBEGIN BULK\n" + NastranTest::BlockCards(kN);
    deck += Bsurfs(7, 'z', 2) + "bsurfs,8,,,,1,1,2,5\n" + Card("BCTSET", {"1", "7", "9"}) + "ENDDATA\n";
    KelTest::LogCapture log;
    FemModel model = NastranTest::ReadText("missing.bdf", deck);
    EXPECT_EQ(model.contactPairs.Count(), 0);
    EXPECT_EQ(model.FindNodeSet("bsurfs_8"), nullptr);
    EXPECT_EQ(log.WarningsContaining("BCTSET 1 skipped: no BSURFS 9"), 1);

    // A pair whose surface set has gone by the time of writing is dropped with its selection.
    FemModel written = NastranTest::ReadText("written.bdf", ConnectionDeck());
    written.contactPairs.Lookup("bcsid_2")->mateSurfaces[0] = "gone";
    KelTest::LogCapture writeLog;
    const std::string text = NastranTest::Write(written);
    EXPECT_EQ(writeLog.WarningsContaining("a surface (gone) is not found"), 1);
    EXPECT_EQ(text.find("BCTSET         2"), std::string::npos);
    EXPECT_NE(text.find("  BCSET = 1\n"), std::string::npos) << text;
}

TEST(NastranConnections, BsurfsWithoutFacesStillMarksNx)
{
    FemModel model = NastranTest::ReadText("empty_bsurfs.bdf", "BEGIN BULK\n" + NastranTest::BlockCards(kN) + "BSURFS,4,,,\nENDDATA\n");
    EXPECT_TRUE(model.modelValues.Contains("NastranVersion"));
}

// ----- Crack-face contact -----

// The face keys a written BSURFS card names: each group (element, three grids) must be one face
// of its element holding the three grids.
std::set<int> WrittenBsurfsFaces(const std::string& text, int id, FemModel& model)
{
    std::set<int> keys;
    char head[32];
    std::snprintf(head, sizeof head, "BSURFS  %8d", id);
    const std::size_t at = text.find(head);
    if (at == std::string::npos) return keys;
    std::vector<int> numbers;
    std::size_t pos = at + 40;
    for (;;) {
        const std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line[0] == '+') line = line.substr(8);
        for (std::size_t c = 0; c + 8 <= line.size(); c += 8) {
            const std::string field = line.substr(c, 8);
            if (field.find_first_not_of(' ') != std::string::npos && field[0] != '+') numbers.push_back(std::stoi(field));
        }
        if (end + 1 >= text.size() || text[end + 1] != '+') break;
        pos = end + 1;
    }
    EXPECT_EQ(numbers.size() % 4, 0u);
    for (std::size_t g = 0; g + 3 < numbers.size(); g += 4) {
        const int elem = numbers[g];
        int matches = 0;
        for (int face = 0; face < 6; ++face) {
            const KTools::Dict<int, int> nodes = model.GetFaceNodeIds(elem, face);
            if (nodes.Contains(numbers[g + 1]) && nodes.Contains(numbers[g + 2]) && nodes.Contains(numbers[g + 3])) {
                keys.insert(FemModel::FaceKey(elem, face));
                ++matches;
            }
        }
        EXPECT_EQ(matches, 1) << "element " << elem;
    }
    return keys;
}

TEST(NastranConnections, CrackFaceContactTakesTheIdsAboveTheHighestBsurfs)
{
    FemModel model;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model);
    // A contact pair of the model already uses the BSURFS ids 6 and 7.
    FemModel::ContactPair* pair = model.SetContactPair("bcsid_1", "main_surface_0", "mate_surface_0");
    FemModel::SetStringListValue(pair->values.Ensure(), "contact_data", Texts({"1", "6", "7"}));
    NastranOutOptions options;
    options.crack_face_contact = true;
    options.crack_contact.friction = 0.15;
    options.crack_contact.min_dist = 0.0;
    options.crack_contact.max_dist = 0.5;
    options.crack_contact.offset = 0.01;
    const std::string text = NastranTest::Write(model, options);

    EXPECT_NE(text.find("$ Crack Face Contact: main side\nBCRPARA        8          0.0100\nBSURFS         8"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("$ Crack Face Contact: mate side\nBCRPARA        9          0.0100\nBSURFS         9"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("BCTSET       601       8       9  0.1500          0.5000  0.0100\n"), std::string::npos) << text;
    EXPECT_EQ(WrittenBsurfsFaces(text, 8, model), std::set<int>(block.mainFaceKeys.begin(), block.mainFaceKeys.end()));
    EXPECT_EQ(WrittenBsurfsFaces(text, 9, model), std::set<int>(block.mateFaceKeys.begin(), block.mateFaceKeys.end()));
    // Both contact sets are selected, through a BCTADD.
    EXPECT_NE(text.find("  BCSET = 602\n"), std::string::npos) << text;

    // In the MSC dialect no crack-face contact is written, and none is selected.
    NastranOutOptions msc = options;
    msc.version = "MSC";
    const std::string mscText = NastranTest::Write(model, msc);
    EXPECT_EQ(mscText.find("Crack Face Contact"), std::string::npos);
    EXPECT_EQ(mscText.find("BCSET"), std::string::npos);
}

TEST(NastranConnections, TieDefaultsAndExtraConnections)
{
    // A glue set given by its three ids alone: search distance 1 and extension factor 0.01.
    std::string deck = "SOL 101\nCEND\nBGSET = 5\nSUBCASE 1\nBEGIN BULK\n" + NastranTest::BlockCards(kN);
    deck += Bsurfs(11, 'x', 0) + Bsurfs(12, 'x', 2) + "BGSET,5,11,12\nENDDATA\n";
    FemModel model = NastranTest::ReadText("tie_defaults.bdf", deck);
    ASSERT_NE(model.ties.Lookup("bgsid_5"), nullptr);
    EXPECT_EQ(Std(ListValue(model.ties.Lookup("bgsid_5")->values, "tie_data")), Std({"5", "11", "12"}));
    std::string text = NastranTest::Write(model);
    EXPECT_NE(text.find("BGSET          5      11      12  1.0000          0.0100\n"), std::string::npos) << text;

    // The extra connections of a local model: a contact from a surface set to a node set, and a
    // constraint; each gets BSURFS ids above the highest one used.
    NastranOutOptions options;
    options.contact_kinds.Append(AnalysisOptions::kContactPaired);
    options.contact_kinds.Append(AnalysisOptions::kConstraint);
    options.contact_masters.Append(Texts({"bsurfs_11"}));
    options.contact_slaves.Append(Texts({"top_nodes"}));
    options.contact_masters.Append(Texts({"bsurfs_11"}));
    options.contact_slaves.Append(Texts({"bsurfs_12"}));
    NastranContactOpts contact;
    contact.contact_set_id = 40;
    contact.friction = 0.1;
    options.contact_options.Append(contact);
    NastranConstraintOpts constraint;
    constraint.set_id = 50;
    options.constraint_options.Append(constraint);
    FemModel::IdSet* top = model.GetOrAddNodeSet("top_nodes");
    for (int i = 0; i <= kN; ++i)
        for (int j = 0; j <= kN; ++j) top->AddId(G(i, j, 2));
    std::ostringstream out;
    NastranModelWriter writer(out, model, options, 1);
    writer.couplingMode = 1;
    model.BuildNodeElemMap();
    writer.WriteModel();
    text = out.str();
    // Highest BSURFS id 12 from the tie: the contact takes 13 and 14, the constraint 15 and 16.
    EXPECT_NE(text.find("BCRPARA       13          0.0000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BCTSET        40      13      14  0.1000          0.0100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BCRPARA       15          0.0000    FLEX\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BGSET         50      15      16  1.0000          0.0100\n"), std::string::npos) << text;
    // The node set became a surface set of the top's four faces.
    EXPECT_EQ(FacesOfSurfSet(model, "top_nodes"), TopFaceKeys(model));
    EXPECT_NE(text.find("  BGSET = 51\n  BCSET = 40\n"), std::string::npos) << text;
}

// ----- Mutated decks -----

TEST(NastranConnections, MutatedDecksEndInWarningsNotCrashes)
{
    const std::string deck = ConnectionDeck();
    int index = 0;
    for (const KelTest::Mutation& mutation : KelTest::Mutations(deck, 60, 64)) {
        SCOPED_TRACE(mutation.what);
        const std::string path = NastranTest::Scratch("mutated_" + std::to_string(index++) + ".bdf", mutation.text);
        FemModel model;
        std::istringstream unused;
        try {
            ReadNastranModel(unused, model, path.c_str(), 0, 0);
        } catch (const NastranFileStack::FileOpenError&) {
            continue;
        } catch (const NastranFileStack::FormatError& e) {
            // A mangled real field is refused, naming its card's line.
            EXPECT_NE(e.Text().Find(", line "), -1) << e.Text().CStr();
            continue;
        }
        // Whatever the read left, the writer takes it.
        std::ostringstream out;
        try {
            WriteNastranModel(out, model, NastranOutOptions(), 1);
        } catch (const NastranModelWriter::NonFiniteValueError&) {
        }
        // A connection is only ever built on surfaces that exist.
        for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next())
            EXPECT_TRUE(model.HasNodeSet(it.Value().mainSurfaces[0]) && model.HasNodeSet(it.Value().mateSurfaces[0]));
    }
    // Cut anywhere, the deck still reads.
    for (std::size_t cut = 0; cut < deck.size(); cut += 97) {
        const std::string path = NastranTest::Scratch("cut.bdf", deck.substr(0, cut));
        FemModel model;
        std::istringstream unused;
        EXPECT_NO_THROW(ReadNastranModel(unused, model, path.c_str(), 0, 0));
    }
}

}  // namespace
