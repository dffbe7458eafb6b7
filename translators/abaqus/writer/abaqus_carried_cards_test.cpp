// Cards of a deck that must come back whole when the deck is read and written: body forces per
// volume, hydrostatic pressures, springs with their blank first data line and the user's output
// requests. Each small deck is read, written as an analysis deck and read back; the values read
// back are checked against the deck's own text, and the decks CalculiX can solve are solved as
// given and as written (one run each, shared by the checks), which must move the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using KTools::FemModel;
using BoundCond = KTools::FemModel::BoundCond;
using AbaqusTest::Read;
using AbaqusTest::Write;

// Two C3D8 bricks of unit size along x (x from 0 to 2), clamped at x = 0; node id
// 1 + i + 3 j + 6 k at (i, j, k). END is the face x = 2 (face 4 of element 2).
const std::string kBar =
    "*NODE\n"
    "1, 0, 0, 0\n2, 1, 0, 0\n3, 2, 0, 0\n4, 0, 1, 0\n5, 1, 1, 0\n6, 2, 1, 0\n"
    "7, 0, 0, 1\n8, 1, 0, 1\n9, 2, 0, 1\n10, 0, 1, 1\n11, 1, 1, 1\n12, 2, 1, 1\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 5, 4, 7, 8, 11, 10\n2, 2, 3, 6, 5, 8, 9, 12, 11\n"
    "*NSET, NSET=FIX\n1, 4, 7, 10\n*NSET, NSET=NALL\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12\n"
    "*SURFACE, NAME=END\n2, S4\n"
    "*MATERIAL, NAME=STEEL\n*ELASTIC\n1000., 0.3\n*DENSITY\n2.\n"
    "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";

// A grounded node 100 beside node 3 for the springs.
const std::string kSpringNode = "*NODE\n100, 3, 0, 0\n*NSET, NSET=GROUND\n100\n";

struct Card {
    const char* name;
    std::string model;   // lines after the bar
    std::string step;    // lines inside the step
    bool solves;         // CalculiX reads every card of the deck as given
};

std::string Deck(const Card& c)
{
    return kBar + c.model + "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n" + c.step + "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
}

const std::vector<Card>& Cards()
{
    static const std::vector<Card> cards = {
        {"body force along x on a set", "", "*DLOAD\nEALL, BX, 7.\n", true},
        {"body force along z on one element", "", "*DLOAD\n2, BZ, -3.\n", true},
        {"body forces along y and z", "", "*DLOAD\nEALL, BY, 1.5\nEALL, BZ, 2.5\n", true},
        {"gravity on a set", "", "*DLOAD\nEALL, GRAV, 9.81, 0., 0., -1.\n", true},
        {"hydrostatic pressure on a face", "", "*DSLOAD\nEND, HP, 10., 2., 0.\n", false},
        // SPRINGA has no degrees of freedom: its first data line is blank.
        {"spring without degrees of freedom",
         kSpringNode + "*ELEMENT, TYPE=SPRINGA, ELSET=SPR\n50, 3, 100\n*SPRING, ELSET=SPR\n\n40.\n",
         "*BOUNDARY\nGROUND, 1, 3\n*CLOAD\n3, 1, 5.\n", true},
        {"spring between degrees of freedom",
         kSpringNode + "*ELEMENT, TYPE=SPRING2, ELSET=SPR\n50, 3, 100\n*SPRING, ELSET=SPR\n1, 1\n40.\n",
         "*BOUNDARY\nGROUND, 1, 3\n*CLOAD\n3, 1, 5.\n", true},
        {"output requests", "",
         "*CLOAD\n12, 3, 1.\n*OUTPUT, FIELD\n*NODE OUTPUT\nU, RF\n*CONTACT OUTPUT\nCSTRESS\n*ELEMENT OUTPUT\nS, E\n"
         "*OUTPUT, HISTORY\n*NODE OUTPUT, NSET=FIX\nRF\n",
         false},
    };
    return cards;
}

const Card& NamedCard(const std::string& name)
{
    for (const Card& c : Cards())
        if (name == c.name) return c;
    ADD_FAILURE() << "no card " << name;
    return Cards()[0];
}

// The conditions of load step 1 of one type.
std::vector<const BoundCond*> StepConditions(const FemModel& model, int type)
{
    std::vector<const BoundCond*> found;
    const FemModel::LoadStep* step = model.GetLoadStep(1);
    if (step == nullptr) return found;
    for (const int id : step->conditionIds)
        if (const BoundCond* bc = model.boundConds.Lookup(id); bc != nullptr && bc->type == type) found.push_back(bc);
    return found;
}

// The body force per volume of each target of the step's body forces, summed: the element id
// of a load on one element, else the set's name (a set of every element as ALL_ELEMENTS).
std::map<std::string, std::vector<double>> BodyForces(const FemModel& model)
{
    std::map<std::string, std::vector<double>> out;
    for (const BoundCond* bc : StepConditions(model, BoundCond::kBody)) {
        const FemModel::IdSet* set = model.elemSets.Lookup(bc->targetId);
        std::string name = set != nullptr ? AbaqusTest::Upper(set->name.CStr()) : "?";
        if (name.rfind("FES_", 0) == 0) name = name.substr(4);
        if (name == "EALL") name = "ALL_ELEMENTS";
        std::vector<double>& f = out[name];
        f.resize(3, 0.0);
        for (int i = 0; i < 3; ++i) f[static_cast<std::size_t>(i)] += bc->value[0] * bc->value[1 + i];
    }
    return out;
}

struct Trip {
    FemModel given;
    FemModel back;
    std::string written;
};

void RoundTrip(const Card& c, Trip& t)
{
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(t.given, "aq_cards_given", Deck(c))) << log.Text();
    t.written = Write(t.given, kAbaqusOutAnalysis);
    ASSERT_TRUE(Read(t.back, "aq_cards_back", t.written)) << t.written << log.Text();
}

TEST(AbaqusCarriedCards, BodyForcesPerVolumeComeBackWithTheirValues)
{
    // Force per volume of each target, from the cards' own text.
    const std::map<std::string, std::map<std::string, std::vector<double>>> expected = {
        {"body force along x on a set", {{"ALL_ELEMENTS", {7, 0, 0}}}},
        {"body force along z on one element", {{"2", {0, 0, -3}}}},
        {"body forces along y and z", {{"ALL_ELEMENTS", {0, 1.5, 2.5}}}},
    };
    for (const auto& [card, want] : expected) {
        SCOPED_TRACE(card);
        Trip t;
        RoundTrip(NamedCard(card), t);
        for (const FemModel* m : {&t.given, &t.back}) {
            auto got = BodyForces(*m);
            ASSERT_EQ(got.size(), want.size()) << t.written;
            for (const auto& [name, f] : want)
                for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(got[name][i], f[i]) << name << "\n" << t.written;
        }
    }
}

TEST(AbaqusCarriedCards, HydrostaticPressureComesBackWithItsLevels)
{
    Trip t;
    RoundTrip(NamedCard("hydrostatic pressure on a face"), t);
    EXPECT_NE(t.written.find("\nEND, HP, 1.00000000000e+01, 2.00000000000e+00, 0.00000000000e+00\n"), std::string::npos)
        << t.written;
    for (const FemModel* m : {&t.given, &t.back}) {
        const std::vector<const BoundCond*> pressures = StepConditions(*m, BoundCond::kPressTable);
        ASSERT_EQ(pressures.size(), 1u) << t.written;
        const BoundCond& bc = *pressures[0];
        EXPECT_EQ(bc.targetKind, BoundCond::kTargetSurface);
        // p(z) = 10 (2 - z) / 2: 10 at z = 0, 5 at z = 1, none from z = 2 up; the model keeps
        // a compressive pressure negative.
        const struct {
            double z;
            double p;
        } heights[] = {{0.0, 10.0}, {1.0, 5.0}, {2.0, 0.0}, {3.0, 0.0}, {-2.0, 20.0}};
        for (const auto& h : heights) {
            double value = 99.0;
            ASSERT_TRUE(bc.HydrostaticValue(KTools::Vec3D(2.0, 0.5, h.z), value));
            EXPECT_DOUBLE_EQ(value, -h.p) << "z = " << h.z;
        }
    }
}

TEST(AbaqusCarriedCards, SpringsKeepTheirFirstDataLine)
{
    const struct {
        const char* card;
        const char* block;
    } cases[] = {{"spring without degrees of freedom", "*SPRING, ELSET=SPR\n\n40.\n"},
                 {"spring between degrees of freedom", "*SPRING, ELSET=SPR\n1, 1\n40.\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        Trip t;
        RoundTrip(NamedCard(c.card), t);
        EXPECT_NE(t.written.find(c.block), std::string::npos) << t.written;
        // Written again from the deck read back: the same block, no second blank line.
        const std::string again = Write(t.back, kAbaqusOutAnalysis);
        EXPECT_NE(again.find(c.block), std::string::npos) << again;
        EXPECT_EQ(again.find("*SPRING, ELSET=SPR\n\n\n"), std::string::npos) << again;
    }
}

// Each request of the deck stands in the written deck under its request keyword, in the deck's
// order, and the deck read back writes the same text.
TEST(AbaqusCarriedCards, OutputRequestsAreWrittenBack)
{
    Trip t;
    RoundTrip(NamedCard("output requests"), t);
    const std::string upper = AbaqusTest::Upper(t.written);
    const char* const runs[] = {"*NODE OUTPUT\nU, RF\n", "*CONTACT OUTPUT\nCSTRESS\n", "*ELEMENT OUTPUT\nS, E\n",
                                "*OUTPUT, HISTORY\n*NODE OUTPUT, NSET=FIX\nRF\n"};
    std::size_t from = 0;
    for (const char* run : runs) {
        const std::size_t at = upper.find(run, from);
        EXPECT_NE(at, std::string::npos) << run << "\n" << t.written;
        if (at != std::string::npos) from = at;
    }
    EXPECT_EQ(AbaqusTest::Upper(Write(t.back, kAbaqusOutAnalysis)), upper);
}

// A request line that follows no *OUTPUT is named in a warning, never dropped unseen.
TEST(AbaqusCarriedCards, RequestsOfNoOutputAreNamed)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "aq_cards_loose_request", Deck({"loose", "", "*CLOAD\n12, 3, 1.\n*ELEMENT OUTPUT\nS\n", false})));
    Write(model, kAbaqusOutAnalysis);
    EXPECT_EQ(log.WarningsContaining("Output request *ELEMENT OUTPUT left out of the written deck"), 1) << log.Text();
}

// A driven load on a surface the deck does not define stops the read naming it, as a plain
// *DSLOAD there does.
TEST(AbaqusCarriedCards, DrivenPressureOnAnUndefinedSurfaceStopsTheRead)
{
    const char* const blocks[] = {"*DSLOAD, SUBMODEL, STEP=1\nNOPE\n", "*DSLOAD\nNOPE, P, 1.\n"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        KelTest::LogCapture log;
        FemModel model;
        EXPECT_FALSE(Read(model, "aq_cards_undefined", kBar + "*STEP\n*STATIC\n" + block + "*END STEP\n"));
        EXPECT_NE(log.Text().find("NOPE used, but does not exist yet"), std::string::npos) << log.Text();
    }
}

// The decks CalculiX reads as given, solved as given and as written: every node moves the same.
// One solve per deck and form serves all the cards.
TEST(AbaqusCarriedCards, WrittenDecksSolveAsTheDecksGiven)
{
    const std::string dir = KelTest::TempDir("aq_cards_ccx");
    for (const Card& c : Cards()) {
        if (!c.solves) continue;
        SCOPED_TRACE(c.name);
        Trip t;
        RoundTrip(c, t);
        KelTest::WriteFile(dir + "/given.inp", Deck(c));
        KelTest::WriteFile(dir + "/written.inp", t.written);
        ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "given"}, dir), 0);
        ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "written"}, dir), 0) << t.written;
        const auto given = KelTest::ReadCcxDisplacements(dir + "/given.dat");
        const auto written = KelTest::ReadCcxDisplacements(dir + "/written.dat");
        ASSERT_EQ(given.size(), 12u);
        double largest = 0.0;
        for (const auto& [node, u] : given)
            for (const double v : u) largest = std::max(largest, std::fabs(v));
        ASSERT_GT(largest, 0.0);
        for (const auto& [node, u] : given) {
            const auto other = written.find(node);
            ASSERT_NE(other, written.end()) << "node " << node;
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(other->second[i], u[i], 1e-6 * largest) << "node " << node << " direction " << i + 1;
        }
    }
}

}  // namespace
