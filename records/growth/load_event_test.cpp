/*
 * Checks load events apart from their evaluation: labels and keywords, totals, spectrum cycles,
 * tree edits, cloning, named cases and completeness. Groups own their children, and the tests keep
 * the plain pointers returned on insertion to follow the same object as it moves. Totals are
 * stored results that must be computed again after a change. Ids come from shared counters, so
 * they are compared with each other and not with fixed numbers.
 */
#include "records/growth/load_event.hpp"

#include <gtest/gtest.h>

#include <string>

#include "records/growth/fatigue_load_schedule.hpp"

namespace {

LoadStepList::LoadStepItem Case(int step, int substep, double scale = 1.0)
{
    return LoadStepList::LoadStepItem(step, substep, scale, 1.0, 0.0);
}

LoadStepList Cases(std::initializer_list<LoadStepList::LoadStepItem> items)
{
    LoadStepList list;
    for (const auto& item : items) list.items.Append(item);
    return list;
}

// Copies the text, so the result does not depend on the temporary String that Describe returns,
// and a failed comparison prints readable text.
std::string Str(const KTools::String& s) { return s.CStr(); }

TEST(LoadEventLabels, LinesOfEveryClass)
{
    SimpleCyclic sc;
    sc.kmaxCases = Cases({Case(1, LoadStepList::FINAL), Case(2, 3)});
    sc.r = 0.1;
    sc.repeatCount = 5;
    // The expected lines are the English keys, so these tests need a catalogue that returns the
    // words unchanged.
    EXPECT_EQ(Str(sc.Describe()), "SimpleCyclic: Kmax(1:F,2:3),Kmin=R*Kmax,R=0.1,5times");
    sc.r = 0.0;
    sc.repeatCount = -1;
    EXPECT_EQ(Str(sc.Describe()), "SimpleCyclic: Kmax(1:F,2:3),Kmin=0,Repeat Forever");

    HoldEvent hold;
    hold.hasHold = true;
    hold.holdTime = 100;
    hold.holdCases = Cases({Case(4, LoadStepList::ALL)});
    EXPECT_EQ(Str(hold.Describe()), "Hold: time=100,Khold(4:A)");
    hold.holdTime = -1;
    EXPECT_EQ(Str(hold.Describe()), "Hold: Hold Forever,Khold(4:A)");

    ScheduleEvent schedule;
    EXPECT_EQ(Str(schedule.Describe()), "Schedule:");
    schedule.repeatCount = 3;
    EXPECT_EQ(Str(schedule.Describe()), "Schedule: 3times");

    DynamicPairEvent pair;
    // A new pair has a repeat count of 1, which takes the singular; 0 is printed as well, not
    // hidden as in the other labels.
    EXPECT_EQ(Str(pair.Describe()), "Dynamic Pairing: 1 time");
    pair.repeatCount = 0;
    EXPECT_EQ(Str(pair.Describe()), "Dynamic Pairing: 0 times");

    LowCycleRevEvent rev;
    // A negative step has no number to show, so the brackets stay empty.
    rev.kCase = Case(-3, 0);
    EXPECT_EQ(Str(rev.Describe()), "LowCycleReversal: K()");

    NonPropCyclic np;
    np.kmaxCases = Cases({Case(1, -1)});
    // Substep 0 is a real number and is printed, whereas -1 in the line above leaves only the
    // step.
    np.kminCases = Cases({Case(2, 0)});
    np.hasStaticCases = true;
    np.staticCases = Cases({Case(3, LoadStepList::FINAL)});
    EXPECT_EQ(Str(np.Describe()), "NonPropCyclic: Kmax(1),Kmin(2:0),Kstatic(3:F)");

    TransientEvent tr;
    tr.cases = Cases({Case(1, LoadStepList::ALL)});
    tr.hasHold = true;
    tr.holdTime = 2.5;
    tr.holdCases = Cases({Case(5, 1)});
    EXPECT_EQ(Str(tr.Describe()), "Transient: Kmax=MAX(1:A),Kmin=MIN(1:A),time=2.5,Khold(5:1)");

    CAHighCycleEvent ca;
    ca.kstatCase = Case(1, -1);
    // MAX has no letter of its own, so the label reads just like a case without a substep.
    ca.kvibCase = Case(2, LoadStepList::MAX);
    EXPECT_EQ(Str(ca.Describe()), "HighCycleConstAmp: KStat(1),Kvib(2)");

    MultiSpectraEvent ms;
    // Each added list is a column of the size shown and each factor row a row, which gives 3x2.
    ms.StepCases().AppendDefault();
    ms.StepCases().AppendDefault();
    ms.factorRows.Append({1.0, 0.5});
    ms.factorRows.Append({0.2, 0.1});
    ms.factorRows.Append({0.0, 0.0});
    EXPECT_EQ(Str(ms.Describe()), "MultiSpectra(3x2):");
}

TEST(LoadEventLabels, CaseListShowsAtMostTen)
{
    LoadStepList twelve;
    for (int i = 1; i <= 12; ++i) twelve.items.Append(Case(i, -1));
    // Ten and twelve cases give the same text, so the label alone does not tell whether more cases
    // follow.
    EXPECT_EQ(Str(LoadEvent::CaseListText(twelve)), "1,2,3,4,5,6,7,8,9,10,...");
    LoadStepList ten;
    for (int i = 1; i <= 10; ++i) ten.items.Append(Case(i, -1));
    EXPECT_EQ(Str(LoadEvent::CaseListText(ten)), "1,2,3,4,5,6,7,8,9,10,...");
}

TEST(LoadEventKeywords, Tables)
{
    EXPECT_EQ(Str(LoadEvent::TypeName(512)), "RESONANCE_BLOSSOM");
    // 3 is two bits together, not a type.
    EXPECT_EQ(Str(LoadEvent::TypeName(3)), "UNKNOWN");
    EXPECT_EQ(Str(LoadEvent::TempSourceName(5)), "INTERPOLATE");
    EXPECT_EQ(Str(LoadEvent::TempSourceName(7)), "UNKNOWN");
    // NO_TEMP is not in the lookup table; it gets 0 through the same fallback as the
    // miscapitalised word in the next line.
    EXPECT_EQ(LoadEvent::TempSourceFromName("NO_TEMP"), 0);
    EXPECT_EQ(LoadEvent::TempSourceFromName("constant"), 0);
    EXPECT_EQ(LoadEvent::TempSourceFromName("FILE"), 6);
    // The mixed-case spelling does not match its entry; it gets 4 from the fallback, which happens
    // to be the same code.
    EXPECT_EQ(LoadEvent::TempModelTypeFromName("Abaqus"), 4);
    EXPECT_EQ(LoadEvent::TempModelTypeFromName("SIERRA"), 16);
    EXPECT_EQ(LoadEvent::TempModelTypeFromName("ANSYS"), 2);
}

TEST(LoadEventTotals, GroupsSumChildrenAndForeverPropagates)
{
    ScheduleEvent root;
    auto* s = static_cast<ScheduleEvent*>(LoadEvent::InsertChild(root, std::make_unique<ScheduleEvent>(), nullptr));
    s->repeatCount = 3;
    LoadEvent::InsertChild(*s, std::make_unique<SimpleCyclic>(), nullptr);
    auto* b = LoadEvent::InsertChild(*s, std::make_unique<SimpleCyclic>(), nullptr);
    b->repeatCount = 4;
    auto* hold = LoadEvent::InsertChild(root, std::make_unique<HoldEvent>(), nullptr);
    // A hold adds time but no cycles, while the cyclic events add cycles but no time, so each
    // total of the root can be traced to one kind of child.
    hold->holdTime = 7.0;
    root.ComputeTotalCycles();
    root.ComputeTotalTime();
    EXPECT_EQ(s->totalCycles, 5);         // 1 + 4, its own repeats are the parent's business
    EXPECT_EQ(hold->totalCycles, 0);
    EXPECT_EQ(root.totalCycles, 15);      // 3 x 5 + 1 x 0
    EXPECT_DOUBLE_EQ(root.totalTime, 7.0);

    // -1 means forever and is passed up as it is. It must not enter the sum: 3 repeats of an
    // endless group are -1, not -3.
    b->repeatCount = -1;
    hold->holdTime = -1.0;
    root.ComputeTotalCycles();
    root.ComputeTotalTime();
    EXPECT_EQ(s->totalCycles, -1);
    EXPECT_EQ(root.totalCycles, -1);
    EXPECT_DOUBLE_EQ(hold->totalTime, -1.0);
    EXPECT_DOUBLE_EQ(root.totalTime, -1.0);
}

TEST(LoadEventUsedSteps, NoneSubstepAddsNothingInEitherOrder)
{
    for (bool reversed : {false, true}) {
        HoldEvent e;
        // Both orders are tried because the first case creates the entry for step 2 and the second
        // has to find it. Whichever comes first, the table must hold one step with the single
        // substep 3.
        e.staticCases = reversed ? Cases({Case(2, 3), Case(2, -1)}) : Cases({Case(2, -1), Case(2, 3)});
        const UsedStepTable used = e.UsedLoadSteps();
        ASSERT_EQ(used.Count(), 1);
        // Lookup gives a pointer, null for an absent step, so it is checked before it is read.
        const KTools::List<int>* subs = used.Lookup(2);
        ASSERT_NE(subs, nullptr);
        ASSERT_EQ(subs->Count(), 1);
        EXPECT_EQ((*subs)[0], 3);
    }
}

TEST(LoadSpectrumCycles, SequentialRandomAndErrors)
{
    LoadSpectrum spectrum;
    spectrum.hasRepeats = true;
    LoadSpectrum::SpectrumItem r0;
    r0.smax = 1.0;
    r0.count = 2;
    LoadSpectrum::SpectrumItem r1;
    r1.smax = 2.0;
    r1.count = 1;
    spectrum.ranges.Append(r0);
    spectrum.ranges.Append(r1);
    // Matches the sum of the counts, 2 + 1. Cycles 0 and 1 then fall in the first range and cycle
    // 2 in the second.
    spectrum.numCycles = 3;
    double smax = 0, smin = 0;
    int a, b, c, d;
    KTools::List<double> seen;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(spectrum.GetCycle(n, smax, smin, a, b, c, d));
        seen.Append(smax);
    }
    EXPECT_EQ(seen[0], 1.0);
    EXPECT_EQ(seen[1], 1.0);
    EXPECT_EQ(seen[2], 2.0);
    // Asking for the cycle right after the last one ends the pass: the call returns false and puts
    // the cursor back to the start, ready for another pass.
    EXPECT_FALSE(spectrum.GetCycle(3, smax, smin, a, b, c, d));
    EXPECT_EQ(spectrum.curCycle, 0);
    EXPECT_EQ(spectrum.curRange, 0);

    // Random access: cycle 5 is 5 mod 3 = 2, the third cycle, in range 1.
    ASSERT_TRUE(spectrum.GetCycle(5, smax, smin, a, b, c, d));
    EXPECT_EQ(smax, 2.0);

    // Counts summing to less than the cycle count: a position past the sum throws.
    spectrum.numCycles = 5;
    // Index 4 is below the cycle count of 5, so it is not wrapped, but the ranges hold only three
    // cycles and none of them covers it.
    EXPECT_THROW(spectrum.GetCycle(4, smax, smin, a, b, c, d), LoadSpectrum::CycleError);
}

TEST(LoadEventTree, DuplicateDeleteAndMoves)
{
    FatigueLoadSchedule schedule;
    // The schedule owns the events. The pointers a, g and h stay usable through every move below,
    // because a move passes ownership along and does not copy the event.
    LoadEvent* a = schedule.AddEvent(std::make_unique<SimpleCyclic>());
    LoadEvent* g = schedule.AddEvent(std::make_unique<ScheduleEvent>());
    LoadEvent* h = schedule.AddEvent(std::make_unique<HoldEvent>());
    LoadEvent& root = *schedule.root;

    // Duplicate: a clone with the same id directly before the event.
    LoadEvent* dup = LoadEvent::InsertChild(root, a->Clone(), a);
    EXPECT_EQ(dup->id, a->id);
    EXPECT_EQ(root.children[0].get(), dup);
    EXPECT_EQ(root.children[1].get(), a);
    EXPECT_EQ(dup->parent, &root);
    // The root now holds dup, a, g, h. The sibling after a is the group g, while h is last and has
    // none after it.
    EXPECT_TRUE(a->LaterSiblingIsGroup());
    EXPECT_FALSE(h->LaterSiblingIsGroup());

    // Into the next group: its first child; out again: directly after the former parent.
    LoadEvent::InsertChild(*g, std::make_unique<HoldEvent>(), nullptr);
    // Leaves the root with dup, g, h and puts a ahead of the hold already in g. The root is then
    // a's grandparent, so there is a level to move out to.
    a->MoveIntoNextGroup();
    ASSERT_EQ(g->children.Count(), 2);
    EXPECT_EQ(g->children[0].get(), a);
    EXPECT_EQ(a->parent, g);
    EXPECT_EQ(root.children.Count(), 3);
    EXPECT_TRUE(a->HasGrandParent());
    // Gives dup, g, a, h: a lands right behind its former group, not at its old place in front of
    // it.
    a->MoveOut();
    ASSERT_EQ(root.children.Count(), 4);
    EXPECT_EQ(root.children[2].get(), a);
    EXPECT_EQ(root.children[3].get(), h);
    EXPECT_EQ(a->parent, &root);

    // Changes places with the sibling before it, giving dup, g, h, a; MoveDown restores the order.
    h->MoveUp();
    EXPECT_EQ(root.children[2].get(), h);
    h->MoveDown();
    EXPECT_EQ(root.children[3].get(), h);

    // Deleting the last child of a group then adding one leaves exactly the new child.
    g->children[0]->RemoveFromParent();
    // Only the hold was left in the group after a moved out, so this removal empties it.
    EXPECT_EQ(g->children.Count(), 0);
    LoadEvent* fresh = LoadEvent::InsertChild(*g, std::make_unique<HoldEvent>(), nullptr);
    ASSERT_EQ(g->children.Count(), 1);
    EXPECT_EQ(g->children[0].get(), fresh);
}

TEST(LoadEventTree, ClonesAreDeepAndIdsCount)
{
    ScheduleEvent group;
    LoadEvent::InsertChild(group, std::make_unique<SimpleCyclic>(), nullptr);
    auto* pair = static_cast<DynamicPairEvent*>(LoadEvent::InsertChild(group, std::make_unique<DynamicPairEvent>(), nullptr));
    // Paired events are kept in a list separate from children, so a clone has to copy both. The
    // argument true requests a temporary id.
    pair->pairedEvents.Append(std::make_unique<SimpleCyclic>(true));
    std::unique_ptr<LoadEvent> copy = group.Clone();
    ASSERT_EQ(copy->children.Count(), 2);
    EXPECT_NE(copy->children[0].get(), group.children[0].get());
    // The cloned child must point to the cloned group; a parent left pointing at the original
    // would make later moves edit the wrong tree.
    EXPECT_EQ(copy->children[0]->parent, copy.get());
    EXPECT_EQ(copy->children[0]->id, group.children[0]->id);
    auto* pairCopy = dynamic_cast<DynamicPairEvent*>(copy->children[1].get());
    ASSERT_NE(pairCopy, nullptr);
    EXPECT_EQ(pairCopy->pairedEvents.Count(), 1);

    // Temporary ids leave the main counter alone.
    LoadEvent::ResetTemporaryIds();
    SimpleCyclic before;
    SimpleCyclic t1(true);
    SimpleCyclic t2(true);
    SimpleCyclic after;
    // Temporary ids continue from the latest main id without using it up. As a result t1 and after
    // share a number, so a temporary id is not unique among the main ones.
    EXPECT_EQ(t1.id, before.id + 1);
    EXPECT_EQ(t2.id, before.id + 2);
    EXPECT_EQ(after.id, before.id + 1);
}

TEST(LoadEventCaseNames, CollectOnlySingleNamedListsAssignEvery)
{
    NonPropCyclic e;
    e.kmaxCases = Cases({Case(-1, 0), Case(-2, 0)});  // two named cases: not collected
    // A list with exactly one named case is collected, together with its scale.
    e.kminCases = Cases({Case(-5, LoadStepList::FINAL, 2.0)});
    KTools::List<LoadCaseName> names;
    e.CollectCaseNames(names);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names[0].id, -5);
    EXPECT_EQ(names[0].scale, 2.0);

    KTools::List<int> ids{11, 12, 13};
    int cursor = 0;
    // Assigns an id to every named case, Kmax list first, then Kmin. It uses three ids although
    // only one name was collected, so the id list must cover all named cases.
    e.AssignCaseIds(ids, cursor);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(e.kmaxCases.items[0].load_step, 11);
    EXPECT_EQ(e.kmaxCases.items[1].load_step, 12);
    EXPECT_EQ(e.kminCases.items[0].load_step, 13);
}

TEST(LoadEventCompleteness, ClassRules)
{
    SimpleCyclic sc;
    EXPECT_FALSE(sc.IsComplete());
    sc.kmaxCases = Cases({Case(1, -1)});
    EXPECT_TRUE(sc.IsComplete());
    sc.hasHold = true;
    sc.holdCases = Cases({Case(1, -1)});
    // Turning the hold on makes its time part of the check: cases alone are not enough, and -1,
    // forever, counts as a time.
    EXPECT_FALSE(sc.IsComplete());  // hold time 0
    sc.holdTime = -1.0;
    EXPECT_TRUE(sc.IsComplete());

    TransientEvent tr;
    tr.cases = Cases({Case(1, 2)});
    // One single substep is not enough for a transient, while ALL is accepted without asking how
    // many substeps the step really has.
    EXPECT_FALSE(tr.IsComplete());
    tr.cases = Cases({Case(1, LoadStepList::ALL)});
    EXPECT_TRUE(tr.IsComplete());

    DynamicPairEvent pair;
    EXPECT_FALSE(pair.IsComplete());
    auto* only = LoadEvent::InsertChild(pair, std::make_unique<LowCycleRevEvent>(), nullptr);
    // The child gets a valid case so that it cannot be the reason the pair is incomplete.
    static_cast<LowCycleRevEvent*>(only)->kCase = Case(1, -1);
    EXPECT_FALSE(pair.IsComplete());  // a single child must be a multi-spectra event

    SpectrumEvent sp;
    sp.spectrumCases[0] = Cases({Case(1, -1)});
    EXPECT_FALSE(sp.IsComplete());  // the spectrum has no cycles
    LoadSpectrum::SpectrumItem range;
    // One range with a count of 1 is enough to give the spectrum cycles; numCycles is not set
    // here.
    range.count = 1;
    sp.spectra[0].ranges.Append(range);
    EXPECT_TRUE(sp.IsComplete());
}

}  // namespace
