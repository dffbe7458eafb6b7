/*
 * Checks how a schedule tree is walked and queried: the iterator that plays leaves in order with
 * their repeats, the walker that visits nodes in pre-order, and the queries for event types,
 * numbering, used load steps and copies. Events carry one-letter labels, so a whole walk becomes a
 * short string such as "ABABC". The trees are built with Add and, for the iterator, mostly played
 * through Walk, which calls Start once and then steps while Valid holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/growth/fatigue_load_schedule.hpp"

namespace {

// Sets the label first, as the event is moved away on the next line. The group owns the event; the
// returned pointer is the base type, so tests that need more must cast.
LoadEvent* Add(LoadEvent& group, std::unique_ptr<LoadEvent> event, const char* name)
{
    event->label = name;
    return LoadEvent::InsertChild(group, std::move(event), nullptr);
}

// Labels of the leaves the iterator stops on, one per NextCycle, at most `limit`.
std::string Walk(LoadEvent& root, int limit, bool byCycle = false)
{
    // The fifth argument chooses whether a FOREVER root is repeated; with false, as here, it is
    // played once.
    FatigueLoadSchedule::Iterator it(nullptr, nullptr, nullptr, &root, false, nullptr);
    std::string out;
    int n = 0;
    // The limit is what ends the loop when a group inside the root repeats forever, since Valid
    // then stays true.
    for (it.Start(); it.Valid() && n < limit; ++n) {
        out += it.Current()->label.CStr();
        if (byCycle)
            it.NextCycle();
        else
            it.Next();
    }
    return out;
}

// Root [S (x2: A, B), C].
struct Tree {
    // The root owns the whole tree; the pointers below only borrow from it and hold until their
    // event is removed.
    ScheduleEvent root;
    LoadEvent* s;
    LoadEvent* a;
    LoadEvent* b;
    LoadEvent* c;
    Tree()
    {
        s = Add(root, std::make_unique<ScheduleEvent>(), "S");
        s->repeatCount = 2;
        a = Add(*s, std::make_unique<SimpleCyclic>(), "A");
        b = Add(*s, std::make_unique<HoldEvent>(), "B");
        c = Add(root, std::make_unique<SimpleCyclic>(), "C");
    }
};

TEST(ScheduleIterator, RepeatsSchedulesAndWalksForeverRootOnce)
{
    Tree t;
    // S plays its children twice before C gets its turn: A B, A B, C.
    EXPECT_EQ(Walk(t.root, 100), "ABABC");
    t.root.repeatCount = -1;
    EXPECT_EQ(Walk(t.root, 100), "ABABC");
    t.root.repeatCount = 1;
    t.s->repeatCount = -1;
    // Nine steps give four rounds of A B and one more A; C is never reached.
    EXPECT_EQ(Walk(t.root, 9), "ABABABABA");  // without end
}

// With NextCycle, an event that has repeatCount 3 is seen three times before the walk moves on. A
// count of -1 gives one pass while the root is not repeated, hence "EF".
TEST(ScheduleIterator, EventRepeatsStayCurrentForTheirPasses)
{
    ScheduleEvent root;
    LoadEvent* e = Add(root, std::make_unique<SimpleCyclic>(), "E");
    Add(root, std::make_unique<SimpleCyclic>(), "F");
    e->repeatCount = 3;
    EXPECT_EQ(Walk(root, 100, true), "EEEF");
    e->repeatCount = -1;
    EXPECT_EQ(Walk(root, 100, true), "EF");

    // Repeating a FOREVER root also keeps a FOREVER event current.
    FatigueLoadSchedule::Iterator forever(nullptr, nullptr, nullptr, &root, true, nullptr);
    forever.Start();
    // The event still has the count -1 from above, so five steps must not move on to F.
    for (int i = 0; i < 5; ++i) forever.NextCycle();
    EXPECT_EQ(forever.Current(), e);
}

// A hold has no cycles of its own to work through, so each NextCycle finishes one pass and a count
// of 2 gives two H.
TEST(ScheduleIterator, HoldCompletesAPassEveryCycle)
{
    ScheduleEvent root;
    LoadEvent* h = Add(root, std::make_unique<HoldEvent>(), "H");
    h->repeatCount = 2;
    Add(root, std::make_unique<SimpleCyclic>(), "X");
    EXPECT_EQ(Walk(root, 100, true), "HHX");
}

TEST(ScheduleIterator, ChildlessSchedulesAreFinished)
{
    // An empty root: not valid at once.
    ScheduleEvent empty;
    FatigueLoadSchedule::Iterator it(nullptr, nullptr, nullptr, &empty, false, nullptr);
    it.Start();
    EXPECT_FALSE(it.Valid());

    // An empty group (its last child deleted), even repeated forever, is passed over.
    Tree t;
    // Added last, after C. If the iterator entered a childless group that repeats forever, it
    // would find no leaf and no end.
    LoadEvent* g = Add(t.root, std::make_unique<ScheduleEvent>(), "G");
    g->repeatCount = -1;
    LoadEvent::InsertChild(t.root, std::make_unique<ScheduleEvent>(), t.s);  // empty, first
    EXPECT_EQ(Walk(t.root, 100), "ABABC");
    // With both leaves gone, S is an empty group with a count of 2, and the walk must pass over it
    // as well.
    t.a->RemoveFromParent();
    t.b->RemoveFromParent();
    EXPECT_EQ(Walk(t.root, 100), "C");
}

// A leaf used as root is played once, whatever its own count says: 5 here still gives a single
// "L".
TEST(ScheduleIterator, RootLeafRunsOnePass)
{
    SimpleCyclic leaf;
    leaf.label = "L";
    leaf.repeatCount = 5;
    EXPECT_EQ(Walk(leaf, 100, true), "L");
}

// The mode decides what is visited below a pair: 0 its children, 1 its paired events, 2 neither.
// The pair itself is visited in all three.
TEST(NodeWalker, PreOrderAndPairModes)
{
    ScheduleEvent root;
    root.label = "R";
    Add(root, std::make_unique<SimpleCyclic>(), "A");
    auto* pair = static_cast<DynamicPairEvent*>(Add(root, std::make_unique<DynamicPairEvent>(), "P"));
    Add(*pair, std::make_unique<LowCycleRevEvent>(), "x");
    Add(*pair, std::make_unique<LowCycleRevEvent>(), "y");
    pair->pairedEvents.Append(std::make_unique<SimpleCyclic>(true));
    pair->pairedEvents[0]->label = "q";
    // Paired events are appended directly and not through InsertChild, so the parent link has to
    // be set here.
    pair->pairedEvents[0]->parent = pair;
    Add(root, std::make_unique<HoldEvent>(), "H");
    const char* expected[] = {"RAPxyH", "RAPqH", "RAPH"};
    for (int mode = 0; mode < 3; ++mode) {
        FatigueLoadSchedule::NodeWalker walk(&root, mode);
        std::string seen;
        for (walk.Start(); walk.Valid(); walk.Next()) seen += walk.Current()->label.CStr();
        EXPECT_EQ(seen, expected[mode]) << "mode " << mode;
    }
}

TEST(ScheduleQueries, NewScheduleAndNumbering)
{
    FatigueLoadSchedule fresh;
    EXPECT_EQ(fresh.EventTypes(), 32);
    EXPECT_EQ(fresh.GetLeafEvents().Count(), 0);
    KTools::List<const LoadEvent*> leaves;
    EXPECT_FALSE(fresh.CollectLeafEvents(leaves));
    EXPECT_EQ(leaves.Count(), 0);
    EXPECT_EQ(fresh.NumberEvents(), 0);
    EXPECT_TRUE(FatigueLoadSchedule::IsComplete(fresh.root.get()));
    EXPECT_FALSE(fresh.HasDynamicPair());

    FatigueLoadSchedule schedule;
    LoadEvent* s = schedule.AddEvent(std::make_unique<ScheduleEvent>());
    LoadEvent* a = Add(*s, std::make_unique<SimpleCyclic>(), "A");
    LoadEvent* pair = schedule.AddEvent(std::make_unique<DynamicPairEvent>());
    LoadEvent* x = Add(*pair, std::make_unique<LowCycleRevEvent>(), "x");
    LoadEvent* h = schedule.AddEvent(std::make_unique<HoldEvent>());
    // The result is a set of flags joined by OR. The 32 is already there for a new schedule, so
    // the nested schedule adds nothing to it.
    EXPECT_EQ(schedule.EventTypes(), 32 | 1 | 64 | 128 | 16);
    EXPECT_TRUE(schedule.HasDynamicPair());

    // Numbers count the nodes in pre-order, but a pair counts as one leaf: x gets no number, which
    // is why H is 4 and not 5.
    const auto numbered = schedule.GetLeafEvents();  // root 0, S 1, A 2, pair 3, H 4
    ASSERT_EQ(numbered.Count(), 3);
    EXPECT_EQ(numbered[0].first, 2);
    EXPECT_EQ(numbered[0].second, a);
    EXPECT_EQ(numbered[1].first, 3);
    EXPECT_EQ(numbered[1].second, pair);
    EXPECT_EQ(numbered[2].first, 4);
    EXPECT_EQ(numbered[2].second, h);

    EXPECT_TRUE(schedule.CollectLeafEvents(leaves));
    ASSERT_EQ(leaves.Count(), 3);  // A, x, H: the pair's children are listed, the pair is not
    EXPECT_EQ(leaves[1], x);
    // Collecting also stores each leaf's position in the event itself.
    EXPECT_EQ(x->leafIndex, 1);
    EXPECT_EQ(h->leafIndex, 2);

    // Overwrites the indices just stored, now counting the pair too: H moves from 2 to 3. The
    // meaning of leafIndex thus depends on which of the two calls came last.
    EXPECT_EQ(schedule.NumberEvents(), 4);  // A, pair, x, H
    EXPECT_EQ(pair->leafIndex, 1);
    EXPECT_EQ(h->leafIndex, 3);

    EXPECT_TRUE(FatigueLoadSchedule::AnyCyclic(schedule.root.get()));
    EXPECT_TRUE(FatigueLoadSchedule::AnyHold(schedule.root.get()));
    // The search covers only the subtree it is given; the hold is a sibling of S.
    EXPECT_FALSE(FatigueLoadSchedule::AnyHold(s));
    EXPECT_FALSE(FatigueLoadSchedule::IsComplete(schedule.root.get()));

    SimpleCyclic single;
    FatigueLoadSchedule other;
    // A root that is itself a leaf is listed under number 0.
    other.root = std::make_unique<SimpleCyclic>();
    const auto one = other.GetLeafEvents();
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0].first, 0);
}

TEST(ScheduleQueries, UsedStepsMergeAndCopiesAreDeep)
{
    FatigueLoadSchedule schedule;
    auto a = std::make_unique<SimpleCyclic>();
    a->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, 2, 1.0, 1.0, 0.0));
    schedule.AddEvent(std::move(a));
    auto b = std::make_unique<NonPropCyclic>();
    // Uses step 1 again with another substep, so the two events must share one entry holding 2 and
    // 3. Step 4 with substep -1 gets an entry whose list is empty.
    b->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, 3, 1.0, 1.0, 0.0));
    b->kminCases.items.Append(LoadStepList::LoadStepItem(4, -1, 1.0, 1.0, 0.0));
    schedule.AddEvent(std::move(b));
    const UsedStepTable used = schedule.UsedLoadSteps();
    ASSERT_EQ(used.Count(), 2);
    ASSERT_NE(used.Lookup(1), nullptr);
    EXPECT_EQ(used.Lookup(1)->Count(), 2);
    ASSERT_NE(used.Lookup(4), nullptr);
    EXPECT_EQ(used.Lookup(4)->Count(), 0);

    schedule.rootDeletable = true;
    FatigueLoadSchedule copy;
    copy = schedule;
    EXPECT_TRUE(copy.rootDeletable);
    ASSERT_EQ(copy.root->children.Count(), 2);
    EXPECT_NE(copy.root->children[0].get(), schedule.root->children[0].get());
    // Clearing the copy is the real test of depth: with shared events, the original would lose its
    // two steps too.
    FatigueLoadSchedule::ClearLoadSteps(copy.root.get());
    EXPECT_EQ(copy.UsedLoadSteps().Count(), 0);
    EXPECT_EQ(schedule.UsedLoadSteps().Count(), 2);
}

}  // namespace
