/*
 * Proves that a fatigue load schedule survives being written as text and read back, in the block
 * form and in the argument-line form. Helpers build trees in memory and pair a writer with a
 * reader for each form: Block with FromBlock, WriteLines with FromLines, while Joined and Lines
 * turn the list of strings into one comparable text and back. Round trips are compared as text,
 * and selected fields are then checked in the tree itself. Other tests edit the text between
 * writing and reading to reach rules the writer alone would not trigger. The last two feed cut,
 * huge or mutated input and accept only the readers' own exceptions.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/schedule_text.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::String;

// The factors 1.5, 1.0 and 0.0 show up in the BlockLayout expectations as "ONE_STEP: 1 FINAL 1.5 1
// 0", so changing them here breaks those strings. The one substep applies to the whole list:
// Steps({1, 2, 3}, LoadStepList::ALL) gives three items that differ in step number only.
LoadStepList Steps(std::initializer_list<int> steps, int substep = LoadStepList::FINAL)
{
    LoadStepList list;
    for (int s : steps) list.items.Append(LoadStepList::LoadStepItem(s, substep, 1.5, 1.0, 0.0));
    return list;
}

// Uses 2.0 where Steps uses 1.5, so a single case and a list item for the same step do not look
// alike in the compared text.
LoadStepList::LoadStepItem Item(int step, int substep) { return LoadStepList::LoadStepItem(step, substep, 2.0, 1.0, 0.0); }

// Hands the event over to the group and returns it under its concrete type, so that callers can
// fill in fields after the insertion. The pointer is borrowed: it holds as long as the group keeps
// the event. A null third argument appends, which makes the order of calls the order of children.
template <class E>
E* Add(LoadEvent& group, std::unique_ptr<E> event)
{
    // Taken before the move, because the unique_ptr is empty afterwards.
    E* raw = event.get();
    LoadEvent::InsertChild(group, std::move(event), nullptr);
    return raw;
}

/// Every event type, every optional line, both groups nested, FOREVER counts and holds, the
/// three range-row widths, several spectra, quoted file names with blanks.
FatigueLoadSchedule FullSchedule()
{
    // The order of the Add calls fixes the child indices used by the round-trip test: 0 is the
    // first SimpleCyclic, 3 the spectrum, 6 the dynamic pair. An event inserted between them
    // shifts those indices.
    FatigueLoadSchedule schedule;
    LoadEvent& root = *schedule.root;
    root.repeatCount = LoadEvent::kForever;

    auto* sc = Add(root, std::make_unique<SimpleCyclic>());
    sc->repeatCount = LoadEvent::kForever;
    sc->r = 0.125;
    sc->kmaxCases = Steps({1, 2});
    sc->constantDaDt = true;
    sc->hasHold = true;
    sc->holdTime = LoadEvent::kForeverTime;
    sc->holdCases = Steps({3});
    sc->hasTemperature = true;
    sc->tempSource = LoadEvent::FILE;
    sc->tempModelFile = "thermal model.cdb";
    sc->tempResultsFile = "";
    sc->tempModelType = 2;
    sc->tempLoadStep = 4;
    sc->tempSubstep = -1;
    sc->hasStaticCases = true;
    sc->staticCases = Steps({5});
    sc->doMnpl = true;
    sc->reverseSense = true;
    sc->negKmaxGrowth = true;
    sc->label = "take off";

    auto* np = Add(root, std::make_unique<NonPropCyclic>());
    np->kmaxCases = Steps({1});
    np->kminCases = Steps({2}, 3);
    np->hasTemperature = true;
    np->tempSource = LoadEvent::INTERPOLATE;
    np->interpParam = 0.25;

    auto* tr = Add(root, std::make_unique<TransientEvent>());
    tr->cases = Steps({1, 2, 3}, LoadStepList::ALL);
    tr->hasTemperature = true;
    tr->tempSource = LoadEvent::CONSTANT;
    tr->constTemp = 293.15;

    auto* sp = Add(root, std::make_unique<SpectrumEvent>());
    // A new SpectrumEvent already has one case list and one spectrum, so index 0 is filled in
    // place; only the second pair has to be appended.
    sp->spectrumCases[0] = Steps({1});
    sp->spectra[0].label = "gusts";
    // An entry of -1 marks a step or substep as not given. The three rows thus cover the widths of
    // three, five and seven values; the third value is the repeat count, and 3 + 1 + 2 gives the 6
    // cycles checked later.
    sp->spectra[0].ranges.Append({1.0, 0.1, 3, -1, -1, -1, -1});
    sp->spectra[0].ranges.Append({0.8, 0.2, 1, 7, 2, -1, -1});
    sp->spectra[0].ranges.Append({0.9, -0.3, 2, 7, 2, 8, 1});
    // Case lists and spectra are matched by index, so both lists grow together.
    sp->spectrumCases.Append(Steps({2}));
    sp->spectra.AppendDefault();
    sp->spectra[1].curRange = 1;
    sp->spectra[1].curCount = 2;
    sp->spectra[1].ranges.Append({2.0, 1.0, 6, -1, -1, -1, -1});

    auto* hold = Add(root, std::make_unique<HoldEvent>());
    hold->hasHold = true;
    hold->holdTime = 3600;
    hold->holdCases = Steps({6});

    auto* inner = Add(root, std::make_unique<ScheduleEvent>());
    inner->repeatCount = 3;
    Add(*inner, std::make_unique<SimpleCyclic>())->kmaxCases = Steps({9});

    auto* dp = Add(root, std::make_unique<DynamicPairEvent>());
    dp->repeatCount = 2;
    dp->hasTemperature = true;
    dp->tempSource = LoadEvent::FILE;
    dp->tempModelFile = "a b.odb";
    dp->tempResultsFile = "c d.odb";
    dp->tempModelType = 4;
    // The four children added from here on each carry different single cases and extra fields; the
    // round-trip test expects to find all four again.
    Add(*dp, std::make_unique<LowCycleRevEvent>())->kCase = Item(1, 2);
    auto* ca = Add(*dp, std::make_unique<CAHighCycleEvent>());
    ca->kstatCase = Item(1, -2);
    ca->kvibCase = Item(2, -4);
    ca->frequency = 250;
    auto* rc = Add(*dp, std::make_unique<RCHighCycleEvent>());
    rc->kstatCase = Item(1, 1);
    rc->kvibCase = Item(3, 5);
    rc->frequency = 1200;
    rc->radialAcc = 9.81;
    rc->engineOrder = 4;
    rc->critDampRat = 0.02;
    auto* ms = Add(*dp, std::make_unique<MultiSpectraEvent>());
    // Two step cases mean two factors in every row below. A row with fewer is refused on reading,
    // as MultiSpectraRowWidths shows.
    ms->StepCases().Append(Steps({1}));
    ms->StepCases().Append(Steps({2}));
    ms->factorRows.Append({0.0, 1.0});
    ms->factorRows.Append({1.5, -0.5});
    ms->factorRows.Append({2.0, 0.0});
    return schedule;
}

// The prefix becomes part of the text, so two results can only be compared when both were written
// with the same one.
std::string Block(const FatigueLoadSchedule& s, const char* prefix = "")
{
    std::ostringstream out;
    s.Write(out, prefix);
    return out.str();
}

// Any exception from Read passes straight to the caller, which the tests on bad input depend on.
// Indentation does not matter here, since the block reader splits at runs of blanks.
FatigueLoadSchedule FromBlock(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    FatigueLoadSchedule s;
    s.Read(it);
    return s;
}

// Ends every line with a newline, the last one included, so a missing or extra trailing line also
// makes two results differ.
std::string Joined(const KTools::List<String>& lines)
{
    std::string text;
    for (const String& line : lines) text += std::string(line.CStr()) + "\n";
    return text;
}

// Undoes Joined: "a\nb\n" gives two strings, because getline reports no further line after the
// final newline. Empty lines in the middle are kept as empty strings.
KTools::List<String> Lines(const std::string& text)
{
    KTools::List<String> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.Append(String(line.c_str()));
    return lines;
}

FatigueLoadSchedule FromLines(const KTools::List<String>& lines)
{
    FatigueLoadSchedule s;
    s.ReadLines(lines);
    return s;
}

// Equal text shows only that what the writer puts out survives the trip. The checks on single
// fields at the end therefore look into the trees, where a value in the wrong place would be seen.
TEST(LoadScheduleText, EveryEventRoundTripsExactlyInBothForms)
{
    const FatigueLoadSchedule full = FullSchedule();
    const std::string block = Block(full, "    ");
    const FatigueLoadSchedule back = FromBlock(block);
    EXPECT_EQ(Block(back, "    "), block);

    const KTools::List<String> lines = full.WriteLines();
    EXPECT_EQ(Joined(FromLines(lines).WriteLines()), Joined(lines));
    // Each form reads what the other wrote from the same tree.
    EXPECT_EQ(Joined(back.WriteLines()), Joined(lines));
    // Closes the cross-check: the tree read from the lines must give the block text, prefix
    // included, that the original tree gave.
    EXPECT_EQ(Block(FromLines(lines), "    "), block);

    // The quoted names come back whole, and the values after them keep their places.
    const auto& sc = static_cast<const SimpleCyclic&>(*back.root->children[0]);
    // The blank inside the name is the point: split there, the name would push type 2 and load
    // step 4 one token along.
    EXPECT_EQ(std::string(sc.tempModelFile.CStr()), "thermal model.cdb");
    EXPECT_EQ(std::string(sc.tempResultsFile.CStr()), "");
    EXPECT_EQ(sc.tempModelType, 2);
    EXPECT_EQ(sc.tempLoadStep, 4);
    EXPECT_EQ(sc.holdTime, LoadEvent::kForeverTime);
    EXPECT_EQ(sc.repeatCount, LoadEvent::kForever);
    // Kept in a named variable because dp and ms below are references into its tree; a temporary
    // would be gone after the statement.
    const FatigueLoadSchedule fromLines = FromLines(lines);
    const LoadEvent& dp = *fromLines.root->children[6];
    EXPECT_EQ(std::string(dp.tempResultsFile.CStr()), "c d.odb");
    EXPECT_EQ(dp.children.Count(), 4);
    // The reader has to set the parent link itself, as the text does not hold it. The address is
    // compared, not the content.
    EXPECT_EQ(dp.children[0]->parent, &dp);
    const auto& ms = static_cast<const MultiSpectraEvent&>(*dp.children[3]);
    // FullSchedule never sets numCycles; the 3 comes from reading, one cycle for each of the three
    // factor rows.
    EXPECT_EQ(ms.numCycles, 3);
    EXPECT_EQ(ms.factorRows[1][1], -0.5);
    const auto& sp = static_cast<const SpectrumEvent&>(*back.root->children[3]);
    EXPECT_EQ(sp.numCycles, 6);  // 3 + 1 + 2 of the first spectrum
    EXPECT_TRUE(sp.spectra[0].hasRepeats);
    // Range 2 is the seven-value row, whose sixth value is the minimum's step.
    EXPECT_EQ(sp.spectra[0].ranges[2].kminStep, 8);
}

// Pins the exact layout of both forms, including order: the hold lines come before R and KMAX
// although the test sets kmaxCases first. Uneven indentation and the blank after "HOLD_CASES:" are
// part of the expected block text.
TEST(LoadScheduleText, BlockLayout)
{
    FatigueLoadSchedule s;
    auto* sc = Add(*s.root, std::make_unique<SimpleCyclic>());
    sc->kmaxCases = Steps({1});
    sc->hasHold = true;
    sc->holdTime = 10;
    sc->holdCases = Steps({2});
    EXPECT_EQ(Block(s),
              "FATIGUE_LOAD_SCHEDULE\n(\n    VERSION: 2\n    SCHEDULE (\n    REPEAT_COUNT: 1\n        NUM_CHILDREN: 1\n"
              "        SIMPLE_CYCLIC (\n            REPEAT_COUNT: 1\n            HOLD_TIME: 10\n            HOLD_CASES: \n"
              "        ONE_STEP: 2 FINAL 1.5 1 0\n            R: 0\n            KMAX: \n"
              "                ONE_STEP: 1 FINAL 1.5 1 0\n        )\n    )\n)\n");
    // The argument lines start at VERSION and drop the block's title and outer parentheses, so
    // there are two closing lines here against three in the block.
    EXPECT_EQ(Joined(s.WriteLines()),
              "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\nSIMPLE_CYCLIC (\nREPEAT_COUNT: 1\n"
              "HOLD_TIME: 10\nHOLD_CASES:\nONE_STEP: 2 FINAL 1.5 1 0\nR: 0\nKMAX:\nONE_STEP: 1 FINAL 1.5 1 0\n)\n)\n");
}

// Kstat and Kvib both say FINAL, so that a version-dependent change to one of them stands out
// against the other. The tests derive the newer versions by replacing the text "VERSION: 1".
const char* const kVibBlock =
    "FATIGUE_LOAD_SCHEDULE\n(\n VERSION: 1\n SCHEDULE (\n REPEAT_COUNT: 1\n NUM_CHILDREN: 1\n DYNAMIC_PAIR (\n"
    " REPEAT_COUNT: 1\n NUM_CHILDREN: 1\n CONST_AMP_HIGH_CYCLE (\n Kstat: 1 FINAL 1 1 0\n Kvib: 2 FINAL 1 1 0\n"
    " Frequency: 50\n )\n )\n )\n)\n";

// The casts and indices are unchecked: pass only schedules read from kVibBlock or an edited copy,
// where the first child of the root is the pair and its first child a high-cycle event.
int VibSubstep(const FatigueLoadSchedule& s)
{
    return static_cast<const HighCycleEvent&>(*s.root->children[0]->children[0]).kvibCase.sub_step;
}

// The same Kvib line means different things by version: FINAL is read as MAX under version 1 and
// stays FINAL under version 2, while version 3 is refused.
TEST(LoadScheduleText, VersionsInBothForms)
{
    const std::string v1 = kVibBlock;
    EXPECT_EQ(VibSubstep(FromBlock(v1)), LoadStepList::MAX);
    const FatigueLoadSchedule older = FromBlock(v1);
    const auto& hc = static_cast<const HighCycleEvent&>(*older.root->children[0]->children[0]);
    EXPECT_EQ(hc.kvibCase.ext_extra & 1, 1);
    EXPECT_EQ(hc.kstatCase.sub_step, LoadStepList::FINAL);  // only the vibratory case changes
    std::string v2 = v1;
    // The length 10 is that of "VERSION: 1". Should the text not be found, replace throws for the
    // position npos instead of editing the wrong place.
    v2.replace(v2.find("VERSION: 1"), 10, "VERSION: 2");
    EXPECT_EQ(VibSubstep(FromBlock(v2)), LoadStepList::FINAL);
    std::string v3 = v1;
    v3.replace(v3.find("VERSION: 1"), 10, "VERSION: 3");
    EXPECT_THROW(FromBlock(v3), FatigueLoadSchedule::VersionError);

    // Starts from the version 2 text on purpose: a tree read as version 1 already holds MAX, and
    // its lines could no longer show the conversion.
    KTools::List<String> lines = FromBlock(v2).WriteLines();
    EXPECT_EQ(VibSubstep(FromLines(lines)), LoadStepList::FINAL);
    lines[0] = "VERSION: 1";
    EXPECT_EQ(VibSubstep(FromLines(lines)), LoadStepList::MAX);
    lines[0] = "VERSION: 3";
    EXPECT_THROW(FromLines(lines), FatigueLoadSchedule::VersionError);
}

TEST(LoadScheduleText, ReaderRulesOfBothForms)
{
    // Labels: the block joins tokens by one blank, the lines keep blanks; a spectrum label
    // keeps its first word only.
    FatigueLoadSchedule s;
    auto* sp = Add(*s.root, std::make_unique<SpectrumEvent>());
    sp->label = "two  blanks";
    sp->spectra[0].label = "two words";
    sp->spectra[0].ranges.Append({1.0, 0.1, 3, 7, 2, -1, -1});
    const FatigueLoadSchedule viaBlock = FromBlock(Block(s));
    EXPECT_EQ(std::string(viaBlock.root->children[0]->label.CStr()), "two blanks");
    const auto& read = static_cast<const SpectrumEvent&>(*viaBlock.root->children[0]);
    EXPECT_EQ(std::string(read.spectra[0].label.CStr()), "two");
    // A five-value row names the maximum's step only: the minimum keeps the event's cases, so
    // the row is written with five values again (a reload does not move the minimum).
    EXPECT_EQ(read.spectra[0].ranges[0].kmaxStep, 7);
    EXPECT_EQ(read.spectra[0].ranges[0].kmaxSubstep, 2);
    EXPECT_EQ(read.spectra[0].ranges[0].kminStep, -1);
    EXPECT_EQ(read.spectra[0].ranges[0].kminSubstep, -1);
    // The newline in the searched text matters: it proves that the row ends after the fifth value.
    EXPECT_NE(Block(viaBlock).find("1 0.1 3 7 2\n"), std::string::npos);
    const FatigueLoadSchedule viaLines = FromLines(s.WriteLines());
    EXPECT_EQ(std::string(viaLines.root->children[0]->label.CStr()), "two  blanks");

    // FOREVER exactly; any other word reads as a number; two blanks give an empty value.
    KTools::List<String> lines = FromBlock(Block(FatigueLoadSchedule())).WriteLines();
    // Index 2 is the root's repeat count, after the VERSION and SCHEDULE lines.
    lines[2] = "REPEAT_COUNT: FOREVERMORE";
    EXPECT_EQ(FromLines(lines).root->repeatCount, 0);
    // Single blanks separate tokens here, so token 1 is empty and the 5 lands in token 2; the
    // empty token reads as 0.
    lines[2] = "REPEAT_COUNT:  5";
    EXPECT_EQ(FromLines(lines).root->repeatCount, 0);
    lines[2] = "REPEAT_COUNT: 5";
    // Reading stops at the root's closing line, so whatever follows is ignored and does not raise
    // an error.
    lines.Append("anything after the root");
    EXPECT_EQ(FromLines(lines).root->repeatCount, 5);

    // A hold time of 0 with hold cases leaves hasHold clear (not written again); a HOLD keeps it.
    const std::string heldBlock =
        "FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 2\nTRANSIENT (\n"
        "LABEL: late\nHOLD_CASES:\nONE_STEP: 2 FINAL 1 1 0\nHOLD_TIME: 0\nREPEAT_COUNT: 4\nCASES:\nNO_LOAD_STEPS:\n)\n"
        "HOLD (\nstray line\nanother one\n)\n)\n)\n";
    const FatigueLoadSchedule held = FromBlock(heldBlock);
    EXPECT_FALSE(held.root->children[0]->hasHold);
    EXPECT_EQ(held.root->children[0]->repeatCount, 4);  // common lines in any order
    EXPECT_TRUE(held.root->children[1]->hasHold);
    // Neither event writes a hold time, not even the HOLD, whose hasHold is set.
    EXPECT_EQ(Block(held).find("HOLD_TIME"), std::string::npos);

    // Negative counts read as none.
    const FatigueLoadSchedule none = FromBlock(
        "FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: -4\n)\n)\n");
    EXPECT_EQ(none.root->children.Count(), 0);

    // Used load steps merge per step.
    FatigueLoadSchedule used;
    Add(*used.root, std::make_unique<TransientEvent>())->cases = Steps({3}, 1);
    auto* both = Add(*used.root, std::make_unique<TransientEvent>());
    both->cases = Steps({3}, 1);
    both->cases.items.Append(LoadStepList::LoadStepItem(3, 2, 1.0, 1.0, 0.0));
    const UsedStepTable table = used.UsedLoadSteps();
    const KTools::List<int>* subs = table.Lookup(3);
    ASSERT_NE(subs, nullptr);
    // Step 3 is used three times, with substeps 1, 1 and 2; the table keeps each substep once.
    EXPECT_EQ(subs->Count(), 2);
}

// The forms differ on rows that are too wide: the block reader drops surplus values, while the
// argument lines must match the number of step cases exactly. Both refuse a row that is too short.
TEST(LoadScheduleText, MultiSpectraRowWidths)
{
    FatigueLoadSchedule s;
    auto* dp = Add(*s.root, std::make_unique<DynamicPairEvent>());
    auto* ms = Add(*dp, std::make_unique<MultiSpectraEvent>());
    ms->StepCases().Append(Steps({1}));
    ms->StepCases().Append(Steps({2}));
    ms->factorRows.Append({1.0, 2.0});
    const std::string block = Block(s);
    std::string wider = block;
    wider.replace(wider.find(" 1 2\n"), 5, " 1 2 3\n");
    EXPECT_EQ(static_cast<const MultiSpectraEvent&>(*FromBlock(wider).root->children[0]->children[0]).factorRows[0].Count(), 2);
    std::string narrower = block;
    narrower.replace(narrower.find(" 1 2\n"), 5, " 1\n");
    EXPECT_THROW(FromBlock(narrower), FatigueLoadSchedule::FormatError);

    KTools::List<String> lines = s.WriteLines();
    int row = -1;
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i] == "1 2") row = i;
    // Stops the test if the row was not found, because row would still be -1 and serve as an index
    // below.
    ASSERT_GE(row, 0);
    lines[row] = "1 2 3";
    EXPECT_THROW(FromLines(lines), FatigueLoadSchedule::FormatError);
    lines[row] = "1";
    EXPECT_THROW(FromLines(lines), FatigueLoadSchedule::FormatError);
}

// Each text breaks off right after a count of two billion. The readers must notice the missing
// input rather than reserve room for the count: an allocation failure is not among the caught
// types and would fail the test.
TEST(LoadScheduleText, HugeCountsAndDeepNestingEndAtTheInput)
{
    const char* const heads[] = {
        "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 2000000000\n",
        "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\nDYNAMIC_PAIR (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\n"
        "MULTI_SPECTRA (\nNUM_LOAD_STEPS: 0\nNUM_TIME_POINTS: 2000000000\n",
        "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\nSPECTRUM (\nNUM_SPECTRA: 2000000000\n",
        "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\nSPECTRUM (\nNUM_SPECTRA: 1\nNO_LOAD_STEPS:\nSPECTRUM\n(\n"
        "NUM_RANGES: 2000000000\n",
    };
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        const std::string text = std::string("FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\n") + head;
        bool failed = false;
        try {
            FromBlock(text);
        } catch (const FatigueLoadSchedule::FormatError&) {
            failed = true;
        } catch (const LoadSpectrum::FormatError&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
        KTools::List<String> lines = Lines(text);
        // Index 0 is removed twice, taking the title and then the opening parenthesis, so that
        // VERSION comes first as the argument lines require.
        lines.Remove(0);
        lines.Remove(0);
        failed = false;
        try {
            FromLines(lines);
        } catch (const FatigueLoadSchedule::FormatError&) {
            failed = true;
        } catch (const LoadSpectrum::FormatError&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
    }
    std::string deep = "FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\n";
    // Far more levels than ScheduleTextReader::kMaxDepth (256), so the read has to end in a
    // FormatError long before the text does.
    for (int i = 0; i < 100000; ++i) deep += "SCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\n";
    EXPECT_THROW(FromBlock(deep), FatigueLoadSchedule::FormatError);
}

TEST(LoadScheduleText, MutatedInputEndsInTheDocumentedExceptions)
{
    const FatigueLoadSchedule full = FullSchedule();
    const std::string block = Block(full, "    ");
    const std::string lines = Joined(full.WriteLines());
    int read = 0, failed = 0;
    // Sorts each load into read or failed. An exception of any other type leaves the lambda and
    // fails the test, which is what limits the readers to these four.
    auto attempt = [&](auto&& load) {
        try {
            load();
            ++read;
        } catch (const FatigueLoadSchedule::FormatError&) {
            ++failed;
        } catch (const FatigueLoadSchedule::VersionError&) {
            ++failed;
        } catch (const LoadSpectrum::FormatError&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
    };
    for (const KelTest::Mutation& m : KelTest::Mutations(block, 300, 17110)) {
        SCOPED_TRACE(m.what);
        attempt([&] {
            const FatigueLoadSchedule s = FromBlock(m.text);
            // Damaged text may read as something else, such as a bad number as 0, so the input
            // itself is no yardstick. The first rewrite is: reading and writing it again must
            // change nothing.
            const std::string again = Block(s);
            EXPECT_EQ(Block(FromBlock(again)), again);
        });
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(lines, 300, 17111)) {
        SCOPED_TRACE(m.what);
        attempt([&] {
            const FatigueLoadSchedule s = FromLines(Lines(m.text));
            const KTools::List<String> again = s.WriteLines();
            EXPECT_EQ(Joined(FromLines(again).WriteLines()), Joined(again));
        });
    }
    // Cuts at 0, 7, 14 and so on, beginning with empty input, to end the text inside words as well
    // as between lines.
    for (size_t cut = 0; cut < block.size(); cut += 7) attempt([&] { FromBlock(block.substr(0, cut)); });
    // Both outcomes must occur; otherwise the loops would have exercised only acceptance or only
    // refusal.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
