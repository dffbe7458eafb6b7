// Springs, rigid bars and MPC selections of a NASTRAN deck read and written back: every CELAS1 to
// CELAS4 with its PELAS and scalar points, every RBAR (the rigid link it is, or kept as its card
// with its grids held), the MPC cards and the MPC selections above and in the subcases where they
// stood. The written deck is read by this test's own card scanner, not by the system's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The bulk cards of a deck by keyword (upper case, no '*'), each as its data fields with the
// continuation lines joined; free, small or large field.
std::multimap<std::string, std::vector<std::string>> BulkCards(const std::string& text)
{
    std::multimap<std::string, std::vector<std::string>> cards;
    std::vector<std::string>* open = nullptr;
    bool bulk = text.find("BEGIN BULK") == std::string::npos;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("BEGIN BULK", 0) == 0) {
            bulk = true;
            continue;
        }
        if (!bulk || line.empty() || line[0] == '$' || line.rfind("ENDDATA", 0) == 0) continue;
        std::vector<std::string> fields;
        if (line.find(',') != std::string::npos) {
            std::string item;
            for (const char c : line + ",") {
                if (c != ',') {
                    item.push_back(c);
                    continue;
                }
                fields.push_back(Trim(item));
                item.clear();
            }
        } else {
            fields.push_back(Trim(line.substr(0, 8)));
            const bool large = line[0] == '*' || (!fields[0].empty() && fields[0].back() == '*');
            for (std::size_t at = 8; at < line.size() && at < 72; at += large ? 16 : 8)
                fields.push_back(Trim(line.substr(at, large ? 16 : 8)));
        }
        const bool continuation = line[0] == '*' || line[0] == '+' || line[0] == ' ';
        if (continuation) {
            if (open != nullptr) open->insert(open->end(), fields.begin() + 1, fields.end());
            continue;
        }
        std::string keyword = fields[0];
        if (!keyword.empty() && keyword.back() == '*') keyword.pop_back();
        fields.erase(fields.begin());
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
        open = &cards.emplace(keyword, fields)->second;
    }
    return cards;
}

// The case-control lines from CEND to BEGIN BULK, trimmed, without comments and output requests.
std::vector<std::string> Selections(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t == "CEND") on = true;
        if (t.rfind("BEGIN BULK", 0) == 0) break;
        if (!on || t.empty() || t[0] == '$' || t.find("DISPLACEMENT") != std::string::npos || t.rfind("TITLE", 0) == 0 ||
            t == "CEND")
            continue;
        out.push_back(t);
    }
    return out;
}

const std::string kFixture = KelTest::TestData("nastran/round_trip/springs_rigid_bars.bdf");

TEST(NastranSpringsRigidBars, EveryCardComesBackOnceUnderItsIdWithItsFields)
{
    const auto before = BulkCards(KelTest::ReadFile(kFixture));
    FemModel model;
    std::string log;
    {
        KelTest::LogCapture capture;
        model = NastranTest::Read(kFixture);
        log = capture.Text();
    }
    const std::string written = NastranTest::Write(model);
    const auto after = BulkCards(written);
    // The card, its id, and whether its fields come back as they were (the ids of a rigid bar's
    // record and of a kept card are its own; the fields of a spring are kept as read).
    const struct {
        const char* card;
        const char* id;
        std::vector<std::string> fields;
    } cases[] = {
        {"CELAS1", "801", {"801", "80", "2", "1", "3", "2"}},
        {"PELAS", "80", {"80", "1000.", "", "", "81", "2000."}},
        {"CELAS2", "802", {"802", "1.5E3", "3", "3", "4", "3"}},
        {"CELAS3", "803", {"803", "81", "9101", "9102"}},
        {"CELAS4", "804", {"804", "3000.", "9101", "9102"}},
        {"SPOINT", "9101", {"9101", "9102"}},
        {"RBAR", "901", {"901", "2", "9011", "123456", "", "", "123456"}},
        {"RBAR", "902", {"902", "9011", "9012", "123", "456", "456", "123"}},
        {"MPC", "500", {"500", "4", "1", "1.", "3", "1", "-1."}},
        {"MPC", "501", {"501", "4", "2", "1.", "3", "2", "-1."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " " + c.id);
        int was = 0;
        for (auto [it, end] = before.equal_range(c.card); it != end; ++it) was += it->second[0] == c.id;
        ASSERT_EQ(was, 1) << "the fixture is not what the case says";
        int found = 0;
        for (auto [it, end] = after.equal_range(c.card); it != end; ++it) {
            if (it->second[0] != c.id) continue;
            ++found;
            EXPECT_EQ(it->second, c.fields);
        }
        EXPECT_EQ(found, 1) << written;
    }
    // The RBAR of all six independent degrees of freedom at one end is the rigid link it is, the
    // other kept as its card with both grids held.
    int links = 0;
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& record = it.Value();
        if (record.elemNumber != 901) continue;
        ++links;
        EXPECT_EQ(record.type, FemModel::Constraint::kRbe2);
        EXPECT_EQ(std::vector<int>(record.nodes.begin(), record.nodes.end()), std::vector<int>{2});
        EXPECT_EQ(std::vector<int>(record.secondNodes.begin(), record.secondNodes.end()), std::vector<int>{9011});
        EXPECT_STREQ(record.refComponents.CStr(), "123456");
    }
    EXPECT_EQ(links, 1);
    const char* held = ModelValueNames::kNodesNamedByKeptText;
    ASSERT_TRUE(model.modelValues.Contains(held));
    std::vector<std::string> named;
    for (const KTools::String& entry : *FemModel::GetStringListValue(model.modelValues, held)) named.emplace_back(entry.CStr());
    EXPECT_EQ(named, (std::vector<std::string>{"9011 RBAR 902", "9012 RBAR 902"}));

    // The selections where they stood: MPC 500 above the subcases, MPC 501 in the second.
    EXPECT_EQ(Selections(written),
              (std::vector<std::string>{"SPC = 1", "MPC = 500", "SUBCASE 1", "LOAD = 10", "SUBCASE 2", "MPC = 501",
                                        "LOAD = 20"}));
    // The continuation line before any card is named with its file and line.
    EXPECT_NE(log.find("springs_rigid_bars.bdf, line 12: continuation line without a card before it ignored"),
              std::string::npos)
        << log;
}

// A selection above the subcases acts in each subcase that gives none of its own once one does;
// while none does it stands in the base state.
TEST(NastranSpringsRigidBars, ASelectionAboveTheSubcasesActsWhereNoSubcaseGivesItsOwn)
{
    const std::string bulk = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                             "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\nMAT1,1,210000.,,0.3\n"
                             "SPC1,1,123,1\nSPC1,2,123,2\nFORCE,10,4,,1.,0.,0.,1.\nFORCE,20,3,,1.,0.,0.,1.\nENDDATA\n";
    struct Case {
        const char* control;
        std::vector<std::vector<int>> sets;   // per load step, the SPC and FORCE sets acting
    };
    // (Sets no step selects stay in the base state, as the reader keeps every card.)
    const Case cases[] = {
        {"SPC = 1\nLOAD = 10\nSUBCASE 1\nSUBCASE 2\n", {{1, 2, 10, 20}, {}, {}}},
        {"SPC = 1\nLOAD = 10\nSUBCASE 1\nSUBCASE 2\n  SPC = 2\n  LOAD = 20\n", {{}, {1, 10}, {2, 20}}},
        {"SPC = 1\nSUBCASE 1\n  LOAD = 10\nSUBCASE 2\n  SPC = 2\n  LOAD = 20\n", {{}, {1, 10}, {2, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        KelTest::LogCapture log;
        FemModel model = NastranTest::ReadText("selection.bdf", std::string("SOL 101\nCEND\n") + c.control + bulk);
        ASSERT_EQ(model.loadSteps.Count(), 3);
        for (int s = 0; s < 3; ++s) {
            std::vector<int> sets;
            for (int i = 0; i < model.loadSteps[s].conditionIds.Count(); ++i) {
                const FemModel::BoundCond* bc = model.loadSteps[s].GetBoundCond(i);
                ASSERT_NE(bc, nullptr);
                const int sid = bc->values && bc->values->Contains("nas_sid") ? FemModel::GetIntValue(*bc->values, "nas_sid") : -1;
                if (std::find(sets.begin(), sets.end(), sid) == sets.end()) sets.push_back(sid);
            }
            std::sort(sets.begin(), sets.end());
            EXPECT_EQ(sets, c.sets[s]) << "load step " << s;
        }
    }
}

}  // namespace
