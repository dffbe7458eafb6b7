// The editor's tree commands, completeness rules, event choices and the spectrum count, checked
// against texts of the schedule writer's argument-line form written out by hand.
#include "gui/load_schedule/models/load_schedule_edits.hpp"

#include <gtest/gtest.h>

#include <string>

using KelLoad::TreeButtonStates;
using KTools::String;

namespace {

// Ends each line with a line break, the last one too, which is why the expected texts below all
// end in one.
std::string Joined(const KTools::List<String>& lines)
{
    std::string out;
    for (const String& l : lines) out += std::string(l.CStr()) + "\n";
    return out;
}

// Gives the text of one event with its children, without the VERSION line that the whole schedule
// starts with.
std::string EventText(const LoadEvent& e)
{
    KTools::List<String> lines;
    e.WriteLines(lines);
    return Joined(lines);
}

LoadStepList Step(int step)
{
    // The writer shows this item as "ONE_STEP: 3 FINAL 1 1 0" for step 3; the hand-written texts
    // rely on these multipliers.
    return LoadStepList(LoadStepList::LoadStepItem(step, LoadStepList::FINAL, 1.0, 1.0, 0.0));
}

HoldEvent* AddHold(LoadEvent& group, double time, int step)
{
    auto h = std::make_unique<HoldEvent>();
    h->hasHold = true;
    h->holdTime = time;
    h->holdCases = Step(step);
    // The cast is sound because AddEventUnder answers the very object passed in, which was made as
    // a HoldEvent just above.
    return static_cast<HoldEvent*>(KelLoad::AddEventUnder(group, std::move(h)));
}

SimpleCyclic* AddCyclic(LoadEvent& group, int step)
{
    auto c = std::make_unique<SimpleCyclic>();
    // Only the maximum case is set, so the written event has a KMAX block and no hold lines.
    c->kmaxCases = Step(step);
    return static_cast<SimpleCyclic*>(KelLoad::AddEventUnder(group, std::move(c)));
}

// Hand-written lines of the events used below.
const std::string kHold5 = "HOLD (\nREPEAT_COUNT: 1\nHOLD_TIME: 5\nHOLD_CASES:\nONE_STEP: 1 FINAL 1 1 0\n)\n";
// Matches AddCyclic with step 2; a change to that helper or to the defaults of SimpleCyclic has to
// be repeated here.
const std::string kCyclic2 = "SIMPLE_CYCLIC (\nREPEAT_COUNT: 1\nR: 0\nKMAX:\nONE_STEP: 2 FINAL 1 1 0\n)\n";

}  // namespace

TEST(LoadScheduleEdits, NewScheduleIsTheEmptyBlockAndAllowsOnlyAdd)
{
    FatigueLoadSchedule s;
    EXPECT_EQ(Joined(s.WriteLines()), "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 0\n)\n");
    TreeButtonStates only;
    only.add = true;
    // Comparing the whole struct also proves that the other six flags are false for the root.
    EXPECT_EQ(KelLoad::TreeButtonsFor(s.root.get()), only);
    EXPECT_EQ(KelLoad::TreeButtonsFor(nullptr), TreeButtonStates{});
    // A schedule without children counts as complete, since there is nothing in it left to fill
    // in.
    EXPECT_TRUE(KelLoad::TreeComplete(*s.root));
}

TEST(LoadScheduleEdits, DuplicatePlacesAFullCopyJustAbove)
{
    FatigueLoadSchedule s;
    // This event in front of the group shows that the copy goes next to its original and not to
    // the head of the list: the order becomes cyclic, copy, group.
    AddCyclic(*s.root, 3);
    auto* group = KelLoad::AddEventUnder(*s.root, std::make_unique<ScheduleEvent>());
    AddHold(*group, 5, 1);
    AddCyclic(*group, 2);
    LoadEvent* copy = KelLoad::DuplicateEvent(*group);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(s.root->children.Count(), 3);
    EXPECT_EQ(s.root->children[1].get(), copy);
    EXPECT_EQ(s.root->children[2].get(), group);
    // The copy keeps the event number, so after this command the number alone does not tell the
    // two apart.
    EXPECT_EQ(copy->id, group->id);
    ASSERT_EQ(copy->children.Count(), 2);
    // The children of the copy must point to the copy; a parent left at the original group would
    // send later moves and deletions to the wrong place.
    EXPECT_EQ(copy->children[0]->parent, copy);
    const std::string groupText = "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 2\n" + kHold5 + kCyclic2 + ")\n";
    EXPECT_EQ(EventText(*copy), groupText);
    EXPECT_EQ(EventText(*group), groupText);
    // The root is never copied.
    EXPECT_EQ(KelLoad::DuplicateEvent(*s.root), nullptr);
}

TEST(LoadScheduleEdits, MoveInThenOutFollowTheHandTexts)
{
    FatigueLoadSchedule s;
    HoldEvent* hold = AddHold(*s.root, 5, 1);
    AddCyclic(*s.root, 2);
    auto* group = KelLoad::AddEventUnder(*s.root, std::make_unique<ScheduleEvent>());
    AddCyclic(*group, 2);

    // The cyclic event stands between the hold and the group, so the test looks past the next
    // sibling for a later group.
    EXPECT_TRUE(KelLoad::TreeButtonsFor(hold).moveIn);
    EXPECT_FALSE(KelLoad::TreeButtonsFor(hold).moveOut);
    KelLoad::MoveEventIn(*hold);
    // The hold enters as the first child of the group, ahead of the cyclic event already there.
    // The root goes from three children to two and the group from one to two.
    EXPECT_EQ(Joined(s.WriteLines()), "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 2\n" + kCyclic2 +
                                          "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 2\n" + kHold5 + kCyclic2 + ")\n)\n");
    EXPECT_EQ(hold->parent, group);

    const TreeButtonStates inGroup = KelLoad::TreeButtonsFor(hold);
    EXPECT_TRUE(inGroup.moveOut);
    // As first of two children it can move down but not up.
    EXPECT_FALSE(inGroup.moveUp);
    EXPECT_TRUE(inGroup.moveDown);
    KelLoad::MoveEventOut(*hold);
    // Moving out places the event directly behind the group it left, not back at its old place at
    // the top.
    EXPECT_EQ(Joined(s.WriteLines()), "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 3\n" + kCyclic2 +
                                          "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\n" + kCyclic2 + ")\n" + kHold5 +
                                          ")\n");

    // Up and down exchange the event with its neighbour: the hold goes from position 2 to 1 and
    // back again.
    KelLoad::MoveEventUp(*hold);
    EXPECT_EQ(s.root->children[1].get(), hold);
    KelLoad::MoveEventDown(*hold);
    EXPECT_EQ(s.root->children[2].get(), hold);
    KelLoad::MoveEventDown(*hold);  // already last: nothing
    EXPECT_EQ(s.root->children[2].get(), hold);

    // This destroys the group together with the cyclic event inside it, so `group` must not be
    // used afterwards.
    KelLoad::DeleteEvent(*group);
    EXPECT_EQ(Joined(s.WriteLines()), "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 2\n" + kCyclic2 + kHold5 + ")\n");
}

TEST(LoadScheduleEdits, HighCycleEventsStayInTheirPair)
{
    FatigueLoadSchedule s;
    auto* pair = KelLoad::AddEventUnder(*s.root, std::make_unique<DynamicPairEvent>());
    auto* ca = KelLoad::AddEventUnder(*pair, KelLoad::MakeEvent(8, false));
    // With this later group and a grandparent in the root, an ordinary event could move both in
    // and out. The two false flags below therefore come from the type of the event and not from
    // its place.
    KelLoad::AddEventUnder(*pair, std::make_unique<ScheduleEvent>());
    const TreeButtonStates b = KelLoad::TreeButtonsFor(ca);
    EXPECT_FALSE(b.moveOut);
    EXPECT_FALSE(b.moveIn);
    // Changing the order within the pair is still allowed.
    EXPECT_TRUE(b.moveDown);
    // The calls are made in spite of the disabled buttons, to show that the commands hold the rule
    // by themselves.
    KelLoad::MoveEventOut(*ca);
    KelLoad::MoveEventIn(*ca);
    EXPECT_EQ(ca->parent, pair);
    EXPECT_EQ(pair->children[0].get(), ca);
}

TEST(LoadScheduleEdits, CompletenessByHand)
{
    // A new hold event: hold flag set, hold time 0, no hold steps.
    std::unique_ptr<LoadEvent> hold = KelLoad::MakeEvent(4, false);
    EXPECT_TRUE(hold->hasHold);
    EXPECT_EQ(hold->holdTime, 0.0);
    EXPECT_FALSE(hold->IsComplete());
    hold->holdTime = 3600;
    EXPECT_FALSE(hold->IsComplete());  // still no hold load steps
    hold->holdCases = Step(1);
    EXPECT_TRUE(hold->IsComplete());
    // The special time for an endless hold is accepted like a positive number, while the negative
    // time after it is refused.
    hold->holdTime = LoadEvent::kForeverTime;
    EXPECT_TRUE(hold->IsComplete());
    hold->holdTime = -0.5;
    EXPECT_FALSE(hold->IsComplete());

    // Resonance crossing: all four numbers positive, load steps not needed.
    struct Case {
        double f, ra, eo, cd;
        bool complete;
    };
    // One row has all four values good; each of the others spoils at least one with a zero or a
    // negative number, so no value can go unchecked.
    for (const Case& c : {Case{0, 0, 0, 0, false}, Case{50, 2, 3, 0.01, true}, Case{50, 2, 3, 0, false},
                          Case{50, 0, 3, 0.01, false}, Case{-1, 2, 3, 0.01, false}, Case{50, 2, -3, 0.01, false}}) {
        RCHighCycleEvent rc;
        rc.frequency = c.f;
        rc.radialAcc = c.ra;
        rc.engineOrder = c.eo;
        rc.critDampRat = c.cd;
        EXPECT_EQ(rc.IsComplete(), c.complete) << c.f << " " << c.ra << " " << c.eo << " " << c.cd;
    }

    CAHighCycleEvent ca;
    ca.kstatCase.load_step = 2;
    // A step of -1 means that none is chosen, so the static case alone does not complete the
    // event.
    ca.kvibCase.load_step = -1;
    EXPECT_FALSE(ca.IsComplete());
    ca.kvibCase.load_step = 1;
    EXPECT_TRUE(ca.IsComplete());

    DynamicPairEvent pair;
    EXPECT_FALSE(pair.IsComplete());
    auto lcr = std::make_unique<LowCycleRevEvent>();
    lcr->kCase.load_step = 1;
    // The child is complete by itself, which shows that the refusal after it comes from the pair:
    // one low cycle reversal alone is not enough.
    ASSERT_TRUE(lcr->IsComplete());
    LoadEvent* lcrIn = KelLoad::AddEventUnder(pair, std::move(lcr));
    EXPECT_FALSE(pair.IsComplete());
    // The child is destroyed here, so the multi-spectra event added next is the only one in the
    // pair.
    KelLoad::DeleteEvent(*lcrIn);
    // One load-step column and two time points: what the factor table needs at least.
    auto multi = std::make_unique<MultiSpectraEvent>();
    multi->spectrumCases.Clear();
    multi->spectrumCases.Append(Step(1));
    multi->factorRows.Append(KTools::List<double>());
    // Index -1 addresses the last row, the one appended just before.
    multi->factorRows[-1].Append(0.0);
    multi->factorRows.Append(KTools::List<double>());
    multi->factorRows[-1].Append(1.0);
    ASSERT_TRUE(multi->IsComplete());
    KelLoad::AddEventUnder(pair, std::move(multi));
    // A multi-spectra event completes a pair on its own, unlike the reversal event tried before.
    EXPECT_TRUE(pair.IsComplete());
    // With two children every child must be complete.
    LoadEvent* incomplete = KelLoad::AddEventUnder(pair, std::make_unique<LowCycleRevEvent>());
    EXPECT_FALSE(pair.IsComplete());
    static_cast<LowCycleRevEvent*>(incomplete)->kCase.load_step = 3;
    EXPECT_TRUE(pair.IsComplete());
}

TEST(LoadScheduleEdits, CloneOfAResonanceEventKeepsNumberItemsAndValues)
{
    RCHighCycleEvent rc;
    rc.kstatCase = LoadStepList::LoadStepItem(2, 3, 1.5, 1.0, 0.0);
    // The constructor takes only the numbers of the item, so the file names are set separately; a
    // copy that rebuilt the item from its numbers would lose them.
    rc.kstatCase.ext_mesh_file = "m.cdb";
    rc.kstatCase.ext_temp_file = "t.rst";
    rc.kvibCase = LoadStepList::LoadStepItem(4, LoadStepList::MAX, 0.5, 1.0, 0.0);
    rc.frequency = 120;
    rc.radialAcc = 9.5;
    rc.engineOrder = 2;
    rc.critDampRat = 0.02;
    std::unique_ptr<LoadEvent> copy = rc.Clone();
    // Clone answers a base pointer; the cast gives null if the copy were not a resonance event,
    // and the assertion then stops the test before it is used.
    auto* back = dynamic_cast<RCHighCycleEvent*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, rc.id);
    EXPECT_EQ(back->TypeIndex(), 9);
    EXPECT_EQ(back->kstatCase.load_step, 2);
    EXPECT_EQ(back->kstatCase.sub_step, 3);
    EXPECT_EQ(back->kstatCase.ext_mesh_file, String("m.cdb"));
    EXPECT_EQ(back->kstatCase.ext_temp_file, String("t.rst"));
    EXPECT_EQ(back->kvibCase.sub_step, LoadStepList::MAX);
    EXPECT_EQ(back->kvibCase.load_mult, 0.5);
    EXPECT_EQ(back->frequency, 120);
    EXPECT_EQ(back->radialAcc, 9.5);
    EXPECT_EQ(back->engineOrder, 2);
    EXPECT_EQ(back->critDampRat, 0.02);
}

TEST(LoadScheduleEdits, NumberOfSpectraKeepsTheFirstAndRefusesBelowOne)
{
    SpectrumEvent e;
    ASSERT_TRUE(e.SetNumSpectra(3));
    for (int i = 0; i < 3; ++i) {
        e.spectrumCases[i] = Step(i + 1);
        e.spectra[i].label = String::Format("s%d", i + 1);
    }
    e.numCycles = 7;
    // Going from 3 to 2 drops the last spectrum and its load steps together, as the two lists must
    // keep the same length.
    ASSERT_TRUE(e.SetNumSpectra(2));
    ASSERT_EQ(e.spectrumCases.Count(), 2);
    ASSERT_EQ(e.spectra.Count(), 2);
    EXPECT_EQ(e.spectrumCases[0], Step(1));
    EXPECT_EQ(e.spectrumCases[1], Step(2));
    EXPECT_EQ(e.spectra[1].label, String("s2"));
    // Growing again adds blank entries. Step 3 and the label "s3" do not come back, so a reduced
    // count loses what was entered for the dropped spectra.
    ASSERT_TRUE(e.SetNumSpectra(4));
    ASSERT_EQ(e.spectrumCases.Count(), 4);
    ASSERT_EQ(e.spectra.Count(), 4);
    EXPECT_EQ(e.spectrumCases[1], Step(2));
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(e.spectrumCases[i].items.Count(), 0);
        EXPECT_TRUE(e.spectra[i].label.IsEmpty());
        EXPECT_EQ(e.spectra[i].ranges.Count(), 0);
        EXPECT_EQ(e.spectra[i].numCycles, -1);
    }
    // The cycle count of the event itself is untouched by the changes of size, whereas each new
    // spectrum starts at -1.
    EXPECT_EQ(e.numCycles, 7);
    // A count below 1 is refused and leaves the event as it was.
    for (int n : {0, -3}) {
        EXPECT_FALSE(KelLoad::NumSpectraAcceptable(n));
        EXPECT_FALSE(e.SetNumSpectra(n));
        EXPECT_EQ(e.spectra.Count(), 4);
        EXPECT_EQ(e.spectrumCases.Count(), 4);
    }
    EXPECT_TRUE(KelLoad::NumSpectraAcceptable(1));
}

TEST(LoadScheduleEdits, EventChoicesAndDefaults)
{
    KTools::List<KelLoad::EventTypeChoice> paired = KelLoad::EventTypeChoices(LoadEvent::kDynamicPair, true);
    ASSERT_EQ(paired.Count(), 4);
    EXPECT_EQ(paired[0].label, String("Low cycle reversal"));
    EXPECT_EQ(paired[3].value, 10);
    // The single-step flag was passed as true, yet nothing is disabled for a pair.
    for (const auto& c : paired) EXPECT_TRUE(c.enabled);
    EXPECT_EQ(KelLoad::EventTypePreset(LoadEvent::kDynamicPair), 7);
    EXPECT_EQ(KelLoad::EventTypePreset(LoadEvent::kSchedule), 0);

    KTools::List<KelLoad::EventTypeChoice> plain = KelLoad::EventTypeChoices(LoadEvent::kSchedule, true);
    ASSERT_EQ(plain.Count(), 7);
    EXPECT_EQ(plain[5].label, String("Dynamic pairing"));
    // The last entry has value 5 although it stands at position 6, so position and value must not
    // be mixed up.
    EXPECT_EQ(plain[6].value, 5);
    EXPECT_FALSE(plain[1].enabled);
    EXPECT_FALSE(plain[2].enabled);
    EXPECT_TRUE(plain[3].enabled);
    EXPECT_TRUE(KelLoad::EventTypeChoices(LoadEvent::kSchedule, false)[1].enabled);

    // Each value makes its own type, whose type index is the value.
    for (int v = 0; v <= 10; ++v) {
        std::unique_ptr<LoadEvent> e = KelLoad::MakeEvent(v, false);
        ASSERT_NE(e, nullptr) << v;
        EXPECT_EQ(e->TypeIndex(), v);
        // The type bit is 1 shifted by the index, so index 6 gives 64; EventTypeChoices compares
        // such a bit, not the index, with its parent type.
        EXPECT_EQ(e->typeBit, 1 << v);
        EXPECT_EQ(e->repeatCount, 1);
    }
    EXPECT_EQ(KelLoad::MakeEvent(11, false), nullptr);

    // With one load step a new simple cyclic event is complete at once.
    std::unique_ptr<LoadEvent> sc = KelLoad::MakeEvent(0, true);
    // MakeEvent fills both the maximum and the hold cases with step 1 when told that the model has
    // a single step.
    EXPECT_EQ(static_cast<SimpleCyclic&>(*sc).kmaxCases.items[0].load_step, 1);
    EXPECT_EQ(sc->holdCases.items.Count(), 1);
    EXPECT_TRUE(sc->IsComplete());
    std::unique_ptr<LoadEvent> sp = KelLoad::MakeEvent(3, true);
    EXPECT_EQ(static_cast<SpectrumEvent&>(*sp).spectra.Count(), 1);
    EXPECT_EQ(static_cast<SpectrumEvent&>(*sp).spectrumCases[0].items[0].load_step, 1);

    LoadStepMap map;
    // A map without any step is not a single-step model either.
    EXPECT_FALSE(KelLoad::HasSingleLoadStep(map));
}

TEST(LoadScheduleEdits, TypeColours)
{
    unsigned char r = 0, g = 0, b = 0;
    ASSERT_TRUE(KelLoad::TypeColour(6, r, g, b));
    // Packs the three parts into one number, so a single comparison checks red 255, green 0 and
    // blue 180, and two swapped parts would show.
    EXPECT_EQ(int(r) * 65536 + int(g) * 256 + int(b), 255 * 65536 + 180);
    ASSERT_TRUE(KelLoad::TypeColour(10, r, g, b));
    // The last index is a grey of 100 in each part, which adds up to 300.
    EXPECT_EQ(int(r) + int(g) + int(b), 300);
    EXPECT_FALSE(KelLoad::TypeColour(11, r, g, b));
    // A negative index is refused like one past the end, before the table is read.
    EXPECT_FALSE(KelLoad::TypeColour(-1, r, g, b));
}
