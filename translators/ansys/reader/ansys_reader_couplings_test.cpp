// Couplings (CP), constraint equations, inertia loads and load-step deletes as the reader keeps
// them. Decks are read through the control-test reader, so the other handlers stay out of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_control_testing.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using namespace AnsysControlTesting;
using KTools::FemModel;
using Lines_ = std::vector<std::string>;

std::vector<int> SetIds(const FemModel& model, const char* name)
{
    std::vector<int> ids;
    const FemModel::IdSet* set = model.FindNodeSet(name);
    if (set == nullptr) return ids;
    KTools::List<int> held;
    set->GetIds(held, true);
    for (int i = 0; i < held.Count(); ++i) ids.push_back(held[i]);
    std::sort(ids.begin(), ids.end());
    return ids;
}

const FemModel::CoupledNodeSet* Coupled(const FemModel& model, int id) { return model.coupledNodeSets.Lookup(id); }

TEST(AnsysCouplings, CpOfThreeNodesMakesOneNamedSet)
{
    ProbedDeck deck(DeckFile("CP,1,3,UX,0,10,11,12\nFINISH\n"));
    LogCapture log;
    deck.Read();
    ASSERT_EQ(deck.model.coupledNodeSets.Count(), 1);
    const FemModel::CoupledNodeSet* cp = Coupled(deck.model, 1);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(std::string(cp->nodeSet.CStr()), "cpdof_1");
    EXPECT_TRUE(cp->lowNodeSet.IsEmpty());
    EXPECT_EQ(SetIds(deck.model, "cpdof_1"), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Lines(cp->values.get(), "CP_data"), (Lines_{"CP,1,3,UX,0,10,11,12"}));
}

TEST(AnsysCouplings, PairRunMakesLowAndHighSets)
{
    ProbedDeck deck(DeckFile("CP,1,2,UX,0,5,6\nCP,2,2,UX,0,7,8\nCP,3,2,UY,0,9,10\nCP,4,3,UX,0,1,2,3\n"));
    LogCapture log;
    deck.Read();
    ASSERT_EQ(deck.model.coupledNodeSets.Count(), 2);
    const FemModel::CoupledNodeSet* pairs = Coupled(deck.model, 1);
    ASSERT_NE(pairs, nullptr);
    EXPECT_TRUE(pairs->nodeSet.IsEmpty());
    EXPECT_EQ(std::string(pairs->lowNodeSet.CStr()), "cp_low_1");
    EXPECT_EQ(std::string(pairs->highNodeSet.CStr()), "cp_high_1");
    EXPECT_EQ(SetIds(deck.model, "cp_low_1"), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(SetIds(deck.model, "cp_high_1"), (std::vector<int>{6, 8, 10}));
    EXPECT_EQ(Lines(pairs->values.get(), "CP_data"), (Lines_{"CP,1,2,UX,0,5,6", "CP,2,2,UX,0,7,8", "CP,3,2,UY,0,9,10"}));
    // The line that ended the run is read again by the main pass.
    EXPECT_EQ(SetIds(deck.model, "cpdof_2"), (std::vector<int>{1, 2, 3}));
}

TEST(AnsysCouplings, ShortSetTakesTheNextLineAsContinuation)
{
    ProbedDeck deck(DeckFile("CP,1,4,UX,0,1,2,3\nD,1,UX,0,0,4\nCP,2,1,UX,0,9\n"));
    LogCapture log;
    deck.Read();
    ASSERT_EQ(deck.model.coupledNodeSets.Count(), 1);
    EXPECT_EQ(SetIds(deck.model, "cpdof_1"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Lines(Coupled(deck.model, 1)->values.get(), "CP_data"), (Lines_{"CP,1,4,UX,0,1,2,3", "D,1,UX,0,0,4"}));
    EXPECT_TRUE(ProbeLoadSteps().empty());  // the continuation is not a load
}

TEST(AnsysCouplings, UnfinishedSetAndCountBelowTwoMakeNothing)
{
    {
        ProbedDeck deck(DeckFile("CP,1,5,UX,0,1,2\nCP,2,3\n"));
        LogCapture log;
        deck.Read();
        EXPECT_EQ(deck.model.coupledNodeSets.Count(), 0);
    }
    {
        ProbedDeck deck(DeckFile("CP,1,1,UX,0,1\nCP,1,0\n"));
        LogCapture log;
        deck.Read();
        EXPECT_EQ(deck.model.coupledNodeSets.Count(), 0);
    }
}

TEST(AnsysCouplings, CpLineWithoutCountRaisesTheFieldCountError)
{
    ProbedDeck deck(DeckFile("CP,1\n"));
    LogCapture log;
    EXPECT_THROW(deck.Read(), KTools::FileIterator::NumValuesExc);
    ProbedDeck run(DeckFile("CP,1,2,UX,0,5,6\nCP,2\n"));
    EXPECT_THROW(run.Read(), KTools::FileIterator::NumValuesExc);
}

TEST(AnsysConstraintEquations, WarnedOnceAndPassedThroughBeforeSolution)
{
    ProbedDeck deck(DeckFile("/PREP7\nCE,1,0,1,UX,1.0\nCE,2,0,2,UX,1.0\nFINISH\n"));
    LogCapture log;
    deck.Read();
    EXPECT_EQ(log.Warnings("CE, CECMOD, CERIG passed through"), 1);
    const Lines_ kept = Lines(&deck.model.modelValues, "PRE_SOLU");
    EXPECT_NE(std::find(kept.begin(), kept.end(), "CE,1,0,1,UX,1.0"), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), "CE,2,0,2,UX,1.0"), kept.end());
    EXPECT_EQ(deck.model.loadSteps.Count(), 1);
}

TEST(AnsysInertia, TableReferenceInSolutionMakesTypeTwentySevenCondition)
{
    ProbedDeck deck(DeckFile("/SOLU\nOMEGA,%OMTAB%,0,0\nOmega,100,0,0\nFINISH\n"));
    LogCapture log;
    deck.Read();
    ASSERT_EQ(deck.model.loadSteps.Count(), 2);
    const FemModel::LoadStep* step = deck.model.GetLoadStep(1);
    // The table's condition, then the rotation of the plain line (100 about x).
    ASSERT_EQ(step->conditionIds.Count(), 2);
    const FemModel::BoundCond* plain = step->GetBoundCond(1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->type, FemModel::BoundCond::kOmega);
    EXPECT_EQ(plain->value[0], 100.0);
    EXPECT_EQ(plain->value[1], 100.0);
    const FemModel::BoundCond* bc = step->GetBoundCond(0);
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->type, 27);
    EXPECT_EQ(bc->targetKind, 2);
    EXPECT_EQ(bc->targetId, 0);
    EXPECT_EQ(std::string(bc->tableName.CStr()), "%OMTAB%");
    EXPECT_EQ(step->conditionScales[0], 1.0);
    EXPECT_EQ(StringValue(deck.Step(1), "ansys_omega_type"), "OMEGA");
    bool kept = false;
    for (const std::string& key : Lines(deck.Step(1), "pass_through_blocks")) {
        const Lines_ block = Lines(deck.Step(1), key);
        if (key.find("BCDATA") != std::string::npos && std::find(block.begin(), block.end(), "OMEGA,%OMTAB%,0,0") != block.end())
            kept = true;
    }
    EXPECT_TRUE(kept);
}

// Every field that begins and ends with "%" names a table, each giving its own condition; the
// command keyword is recorded as written.
TEST(AnsysInertia, TableFieldsAndKeywordAsWritten)
{
    struct Case {
        const char* deck;
        std::vector<std::string> tables;
        const char* keyword;
    };
    const std::vector<Case> cases = {
        {"/SOLU\nomega,%W%,0,0\nFINISH\n", {"%W%"}, "omega"},
        {"/SOLU\nAcel,%AX%,1.0,%AZ%\nFINISH\n", {"%AX%", "%AZ%"}, "Acel"},
        {"/SOLU\nCGLOC,%,%X,X%\nFINISH\n", {"%"}, "CGLOC"},  // a lone percent sign qualifies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        ProbedDeck deck(DeckFile(c.deck, "ansys_couple_inertia"));
        LogCapture log;
        deck.Read();
        ASSERT_EQ(deck.model.loadSteps.Count(), 2);
        const FemModel::LoadStep* step = deck.model.GetLoadStep(1);
        std::vector<std::string> tables;
        for (int i = 0; i < step->conditionIds.Count(); ++i) {
            const FemModel::BoundCond* bc = step->GetBoundCond(i);
            ASSERT_NE(bc, nullptr);
            EXPECT_EQ(bc->type, 27);
            EXPECT_EQ(bc->components, 0u);
            EXPECT_EQ(step->conditionScales[i], 1.0);
            tables.push_back(bc->tableName.CStr());
        }
        EXPECT_EQ(tables, c.tables);
        EXPECT_EQ(StringValue(deck.Step(1), "ansys_omega_type"), c.keyword);
    }
}

// A pair line without both node fields is kept with the run but adds no pair.
TEST(AnsysCouplings, PairLineWithoutBothNodesIsKeptWithoutPair)
{
    ProbedDeck deck(DeckFile("CP,1,2,UX,0,5,6\nCP,2,2,UX,0,7\nCP,3,2,UX,0,9,10\n"));
    LogCapture log;
    deck.Read();
    ASSERT_EQ(deck.model.coupledNodeSets.Count(), 1);
    EXPECT_EQ(SetIds(deck.model, "cp_low_1"), (std::vector<int>{5, 9}));
    EXPECT_EQ(SetIds(deck.model, "cp_high_1"), (std::vector<int>{6, 10}));
    EXPECT_EQ(Lines(Coupled(deck.model, 1)->values.get(), "CP_data"),
              (Lines_{"CP,1,2,UX,0,5,6", "CP,2,2,UX,0,7", "CP,3,2,UX,0,9,10"}));
}

TEST(AnsysInertia, PreprocessingKeepsTheLineBeforeSolutionWithoutLoadStep)
{
    ProbedDeck deck(DeckFile("/PREP7\nACEL,0,0,9.81\nFINISH\n"));
    LogCapture log;
    deck.Read();
    EXPECT_EQ(deck.model.loadSteps.Count(), 1);
    const Lines_ kept = Lines(&deck.model.modelValues, "PRE_SOLU");
    EXPECT_NE(std::find(kept.begin(), kept.end(), "ACEL,0,0,9.81"), kept.end());
}

TEST(AnsysInertia, PrescanNotesOnlyKnownTables)
{
    AnsysFileStack input;
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    reader.tableKinds.Insert(KTools::String("%OMTAB%"), 1);
    reader.prescanInput.Open(KTools::String(DeckFile("OMEGA,%OMTAB%,%NONE%,0\nACEL\nCGLOC,%OMTAB%\n", "ansys_couple_pre").c_str()));
    reader.RunPrescan();
    EXPECT_TRUE(reader.inertiaTables.Contains(KTools::String("%OMTAB%")));
    EXPECT_FALSE(reader.inertiaTables.Contains(KTools::String("%NONE%")));
}

TEST(AnsysLoadStepDeletes, MarkTheLoadStepAfterLswriteWithTheLoadsGivenAfterThem)
{
    // The deletions after LSWRITE and the temperature after them belong to load step 2; the
    // step LSWRITE closed keeps its own loads and no deletion.
    ProbedDeck deck(DeckFile(
        "/SOLU\nD,1\nLSWRITE\nDDELE,15,UX\nFDEL,ALL\nSFEDELE,1\nBFEDELE,2\nBFDELE,ALL,TEMP\nTUNIF,50\nLSWRITE\nFINISH\n"));
    LogCapture log;
    deck.Read();
    ASSERT_EQ(deck.model.loadSteps.Count(), 3);
    for (const char* name : {"delete_disp", "delete_force", "delete_sfe", "delete_bodyforce"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StringValue(deck.Step(2), name), "all,all,all");
        EXPECT_TRUE(deck.Step(1) == nullptr || !deck.Step(1)->Contains(name));
    }
    const FemModel::LoadStep* second = deck.model.GetLoadStep(2);
    ASSERT_EQ(second->conditionIds.Count(), 1);
    EXPECT_EQ(second->GetBoundCond(0)->type, FemModel::BoundCond::kTemp);
    EXPECT_EQ(second->GetBoundCond(0)->value[0], 50.0);
}

TEST(AnsysLoadStepDeletes, TheBodyLoadsDeletedLeaveTheStandingUniformTemperature)
{
    // TUNIF in load step 1 stands in step 2: once BFDELE takes node 1's 100 off, every node is at
    // 20 there. A TUNIF of step 2 itself replaces it.
    struct Case {
        const char* second;
        double uniform;
    };
    for (const Case& c : {Case{"BFDELE,ALL,TEMP\n", 20.0}, Case{"BFDELE,ALL,TEMP\nTUNIF,50\n", 50.0},
                          Case{"BFDELE,ALL,TEMP\nBFUNIF,TEMP,50\nTUNIF,60\n", 60.0}}) {
        SCOPED_TRACE(c.second);
        ProbedDeck deck(DeckFile(std::string("/SOLU\nTUNIF,20\nBF,1,TEMP,100\nLSWRITE\n") + c.second + "LSWRITE\nFINISH\n"));
        LogCapture log;
        deck.Read();
        ASSERT_EQ(deck.model.loadSteps.Count(), 3);
        const FemModel::LoadStep* second = deck.model.GetLoadStep(2);
        ASSERT_EQ(second->conditionIds.Count(), 1);
        EXPECT_EQ(second->GetBoundCond(0)->type, FemModel::BoundCond::kTemp);
        EXPECT_EQ(second->GetBoundCond(0)->value[0], c.uniform);
        EXPECT_EQ(second->GetBoundCond(0)->targetId, 0);
    }
}

TEST(AnsysCouplings, MutatedDecksReadOrFailWithTheFieldCountError)
{
    const std::string text =
        "/PREP7\nCP,1,3,UX,0,10,11,12\nCP,2,2,UX,0,5,6\nCP,3,2,UX,0,7,8\nCP,4,4,UX,0,1,2\n3,4\n"
        "CE,1,0,1,UX,1.0\nFINISH\n/SOLU\nOMEGA,%T%,0,0\nACEL,0,0,1\nLSWRITE\nDDELE,ALL\nFDELE,ALL\nBFDELE,ALL\nFINISH\n";
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 117)) {
        SCOPED_TRACE(m.what);
        ProbedDeck deck(DeckFile(m.text, "ansys_couple_mut"));
        LogCapture log;
        try {
            deck.Read();
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        } catch (const DeckNumbers::BadField&) {  // a mutated number, refused by the deck's number rule
        }
        for (int id = 1; id <= deck.model.coupledNodeSets.Count(); ++id) ASSERT_NE(Coupled(deck.model, id), nullptr);
        for (int s = 0; s < deck.model.loadSteps.Count(); ++s) {
            const FemModel::LoadStep* step = deck.model.GetLoadStep(s);
            for (int i = 0; i < step->conditionIds.Count(); ++i) ASSERT_NE(step->GetBoundCond(i), nullptr);
        }
    }
}

}  // namespace
