// The editor's page values against events set up by hand: what Show puts into the values and
// what a change writes back into the selected event or the growth parameters.
#include "gui/load_schedule/models/load_event_bindings.hpp"

#include <gtest/gtest.h>

#include <memory>

using KelLoad::LoadEventBindings;

namespace {

struct Fixture {
    GrowthParams gp;
    LoadEvent* current = nullptr;
    LoadEventBindings pages{gp, [this] { return current; }};
};

}  // namespace

TEST(LoadEventBindings, RepeatCountAndForever)
{
    Fixture f;
    SimpleCyclic sc;
    sc.r = 0.1;
    sc.repeatCount = 5;
    f.current = &sc;
    f.pages.Show(sc);
    EXPECT_EQ(f.pages.repeatMode.Get(), 0);
    EXPECT_EQ(f.pages.repeatCount.Get(), 5);
    EXPECT_EQ(f.pages.stressRatio.Get(), 0.1);
    EXPECT_TRUE(f.pages.repeatEnabled.Get());
    EXPECT_EQ(sc.repeatCount, 5);  // showing writes nothing

    f.pages.repeatMode.Set(1);
    EXPECT_EQ(sc.repeatCount, -1);
    f.pages.repeatMode.Set(0);
    EXPECT_EQ(sc.repeatCount, 5);

    // An event read with FOREVER shows 1 in the count; choosing the count gives it 1.
    HoldEvent hold;
    hold.repeatCount = LoadEvent::kForever;
    f.current = &hold;
    f.pages.Show(hold);
    EXPECT_EQ(f.pages.repeatMode.Get(), 1);
    EXPECT_EQ(f.pages.repeatCount.Get(), 1);
    f.pages.repeatMode.Set(0);
    EXPECT_EQ(hold.repeatCount, 1);
}

TEST(LoadEventBindings, HoldTimeWarning)
{
    Fixture f;
    HoldEvent hold;
    hold.hasHold = true;
    f.current = &hold;
    struct Case {
        double time;
        bool warning;
    };
    for (const Case& c : {Case{0.0, true}, Case{-2.0, true}, Case{1e-9, false}, Case{3600.0, false}}) {
        hold.holdTime = c.time;
        f.pages.Show(hold);
        EXPECT_EQ(f.pages.HoldWarningShown(), c.warning) << c.time;
        EXPECT_TRUE(f.pages.timeDependent.Get());
        EXPECT_FALSE(f.pages.cyclicEvent.Get());
    }
    f.pages.holdTime.Set(0.0);
    EXPECT_TRUE(f.pages.HoldWarningShown());
    EXPECT_EQ(hold.holdTime, 0.0);
    f.pages.holdTime.Set(12.5);
    EXPECT_FALSE(f.pages.HoldWarningShown());
    EXPECT_EQ(hold.holdTime, 12.5);
    f.pages.holdMode.Set(1);
    EXPECT_EQ(hold.holdTime, -1.0);
    f.pages.holdMode.Set(0);
    EXPECT_EQ(hold.holdTime, 12.5);

    // After "Hold FOREVER" a finite time of 3600 shows the time radio and its value.
    HoldEvent other;
    other.hasHold = true;
    other.holdTime = 3600;
    f.current = &other;
    f.pages.Show(other);
    EXPECT_EQ(f.pages.holdMode.Get(), 0);
    EXPECT_EQ(f.pages.holdTime.Get(), 3600.0);
}

TEST(LoadEventBindings, MserrChoiceIsSharedByEveryEvent)
{
    Fixture f;
    SimpleCyclic a;
    TransientEvent b;
    f.current = &a;
    f.pages.Show(a);
    EXPECT_EQ(f.pages.mnplMethod.Get(), 0);
    f.pages.mnplMethod.Set(1);
    f.pages.mnplAlpha.Set(4.5);
    EXPECT_TRUE(f.gp.mnpl_mserr);
    EXPECT_EQ(f.gp.mnpl_alpha, 4.5);
    f.current = &b;
    f.pages.Show(b);
    EXPECT_EQ(f.pages.mnplMethod.Get(), 1);
    EXPECT_EQ(f.pages.mnplAlpha.Get(), 4.5);
}

TEST(LoadEventBindings, TemperatureOnGivesConstantAndEditsWithoutSelectionAreDropped)
{
    Fixture f;
    SimpleCyclic sc;
    f.current = &sc;
    f.pages.Show(sc);
    f.pages.constTemp.value = 300.0;  // shown earlier, not written
    f.pages.tempSource.value = 2;
    f.pages.tempDependent.Set(true);
    EXPECT_TRUE(sc.hasTemperature);
    EXPECT_EQ(sc.tempSource, LoadEvent::CONSTANT);
    EXPECT_EQ(sc.constTemp, 300.0);
    EXPECT_EQ(f.pages.tempSource.Get(), 0);
    f.pages.tempSource.Set(4);
    EXPECT_EQ(sc.tempSource, LoadEvent::INTERPOLATE);

    // Resonance numbers go to the event shown.
    RCHighCycleEvent rc;
    f.current = &rc;
    f.pages.Show(rc);
    f.pages.frequency.Set(50);
    f.pages.radialAcc.Set(2);
    f.pages.engineOrder.Set(3);
    f.pages.critDampRatio.Set(0.01);
    EXPECT_TRUE(rc.IsComplete());

    f.current = nullptr;
    f.pages.repeatMode.Set(1);
    f.pages.frequency.Set(-7);
    f.pages.mnplMethod.Set(1);
    EXPECT_EQ(rc.frequency, 50);
    EXPECT_EQ(rc.repeatCount, 1);
    EXPECT_FALSE(f.gp.mnpl_mserr);
}

namespace {

LoadStepList Steps(int step, int subStep = LoadStepList::FINAL)
{
    return LoadStepList(LoadStepList::LoadStepItem(step, subStep, 1.0, 1.0, 0.0));
}

// A spectrum of `ranges` ranges of one cycle each, its first range's maximum `smax`.
LoadSpectrum Ranges(int ranges, double smax)
{
    LoadSpectrum s;
    for (int i = 0; i < ranges; ++i) {
        LoadSpectrum::SpectrumItem item;
        item.smax = smax + i;
        item.count = 1;
        s.ranges.Append(item);
    }
    return s;
}

int FirstStep(const LoadStepList& list) { return list.items.Count() > 0 ? list.items[0].load_step : 0; }

}  // namespace

TEST(LoadEventBindings, SpectraChosenEditedAndCounted)
{
    Fixture f;
    SpectrumEvent sp;
    ASSERT_TRUE(sp.SetNumSpectra(3));
    for (int i = 0; i < 3; ++i) {
        sp.spectrumCases[i] = Steps(i + 1);
        sp.spectra[i] = Ranges(2, 10.0 * (i + 1));
    }
    f.current = &sp;
    f.pages.Show(sp);
    EXPECT_EQ(f.pages.numSpectra, 3);
    EXPECT_EQ(f.pages.currentSpectrum, 0);
    ASSERT_EQ(f.pages.spectrumCases.Count(), 3);
    EXPECT_EQ(FirstStep(f.pages.spectrumCases[2]), 3);

    // Spectrum 2's steps edited, then 1 and 2 chosen again: the page shows the edit.
    f.pages.spectrumChoice.Set(1);
    EXPECT_EQ(f.pages.currentSpectrum, 1);
    EXPECT_EQ(FirstStep(*f.pages.PickerList(sp, LoadEventBindings::kSpectrumCases)), 2);
    EXPECT_TRUE(f.pages.TakePicked(LoadEventBindings::kSpectrumCases, Steps(7)));
    f.pages.spectrumChoice.Set(0);
    EXPECT_EQ(FirstStep(*f.pages.PickerList(sp, LoadEventBindings::kSpectrumCases)), 1);
    f.pages.spectrumChoice.Set(1);
    EXPECT_EQ(FirstStep(*f.pages.PickerList(sp, LoadEventBindings::kSpectrumCases)), 7);
    EXPECT_EQ(FirstStep(sp.spectrumCases[0]), 1) << "only the spectrum shown takes the edit";

    // A spectrum accepted on the display goes to spectrum 2; the cycles per pass follow
    // spectrum 1 (two ranges of one cycle each).
    EXPECT_TRUE(f.pages.TakeSpectrum(Ranges(5, 99.0)));
    EXPECT_EQ(sp.spectra[1].ranges.Count(), 5);
    EXPECT_EQ(sp.spectra[0].ranges.Count(), 2);
    EXPECT_EQ(sp.numCycles, 2);

    // 3 -> 2 keeps spectra 1 and 2 as they were; the page shows spectrum 1 again.
    EXPECT_TRUE(f.pages.ChangeSpectrumCount(2));
    EXPECT_EQ(f.pages.numSpectra, 2);
    EXPECT_EQ(f.pages.currentSpectrum, 0);
    EXPECT_EQ(f.pages.spectrumChoice.Get(), 0);
    ASSERT_EQ(sp.spectra.Count(), 2);
    ASSERT_EQ(sp.spectrumCases.Count(), 2);
    EXPECT_EQ(FirstStep(sp.spectrumCases[1]), 7);
    EXPECT_EQ(sp.spectra[1].ranges[0].smax, 99.0);
    EXPECT_EQ(f.pages.spectrumCases.Count(), 2);

    // A count below one is refused and changes nothing.
    for (int bad : {0, -3}) {
        EXPECT_FALSE(f.pages.ChangeSpectrumCount(bad)) << bad;
        EXPECT_EQ(sp.spectra.Count(), 2);
        EXPECT_EQ(f.pages.numSpectra, 2);
    }

    // Down to one: the picker writes spectrum 1 whatever was chosen before.
    f.pages.spectrumChoice.Set(1);
    EXPECT_TRUE(f.pages.ChangeSpectrumCount(1));
    EXPECT_TRUE(f.pages.TakePicked(LoadEventBindings::kSpectrumCases, Steps(4)));
    EXPECT_EQ(FirstStep(sp.spectrumCases[0]), 4);
    EXPECT_TRUE(f.pages.TakeSpectrum(Ranges(3, 1.0)));
    EXPECT_EQ(sp.numCycles, 3);

    // Another kind of event takes no spectrum command.
    SimpleCyclic sc;
    f.current = &sc;
    EXPECT_FALSE(f.pages.ChangeSpectrumCount(2));
    EXPECT_FALSE(f.pages.TakeSpectrum(Ranges(1, 1.0)));
}

TEST(LoadEventBindings, PickersWriteTheirListOrItem)
{
    Fixture f;
    using B = LoadEventBindings;

    SimpleCyclic sc;
    f.current = &sc;
    EXPECT_TRUE(f.pages.TakePicked(B::kSimpleKmax, Steps(2)));
    EXPECT_EQ(FirstStep(sc.kmaxCases), 2);
    EXPECT_FALSE(f.pages.TakePicked(B::kNonPropKmin, Steps(3))) << "a simple cyclic event has no KMIN cases";
    EXPECT_FALSE(f.pages.hasHoldSteps.Get());
    EXPECT_TRUE(f.pages.TakePicked(B::kHoldCases, Steps(5)));
    EXPECT_EQ(FirstStep(sc.holdCases), 5);
    EXPECT_TRUE(f.pages.hasHoldSteps.Get()) << "Khold becomes available";
    EXPECT_TRUE(f.pages.TakePicked(B::kStaticCases, Steps(6)));
    EXPECT_EQ(FirstStep(sc.staticCases), 6);

    NonPropCyclic np;
    f.current = &np;
    EXPECT_TRUE(f.pages.TakePicked(B::kNonPropKmax, Steps(1)));
    EXPECT_TRUE(f.pages.TakePicked(B::kNonPropKmin, Steps(2)));
    EXPECT_EQ(FirstStep(np.kmaxCases), 1);
    EXPECT_EQ(FirstStep(np.kminCases), 2);

    TransientEvent tr;
    f.current = &tr;
    LoadStepList two = Steps(3);
    two.items.Append(LoadStepList::LoadStepItem(4, 2, 1.0, 1.0, 0.0));
    EXPECT_TRUE(f.pages.TakePicked(B::kTransientCases, two));
    ASSERT_EQ(tr.cases.items.Count(), 2);
    EXPECT_EQ(tr.cases.items[1].sub_step, 2);

    // Item pickers take the first item; the event's completeness follows.
    LowCycleRevEvent lcr;
    f.current = &lcr;
    EXPECT_FALSE(lcr.IsComplete());
    EXPECT_TRUE(f.pages.TakePicked(B::kLowCycleK, Steps(3)));
    EXPECT_EQ(lcr.kCase.load_step, 3);
    EXPECT_TRUE(lcr.IsComplete());
    EXPECT_FALSE(f.pages.TakePicked(B::kConstAmpKstat, Steps(1)));

    CAHighCycleEvent ca;
    f.current = &ca;
    EXPECT_TRUE(f.pages.TakePicked(B::kConstAmpKstat, Steps(2)));
    EXPECT_EQ(ca.kstatCase.load_step, 2);
    EXPECT_EQ(ca.kvibCase.load_step, -1);
    EXPECT_FALSE(ca.IsComplete()) << "Kstat 2 with Kvib -1";
    EXPECT_TRUE(f.pages.TakePicked(B::kConstAmpKvib, Steps(1, 4)));
    EXPECT_EQ(ca.kvibCase.sub_step, 4);
    EXPECT_TRUE(ca.IsComplete());
    // An empty choice leaves the default item (load step -1).
    EXPECT_TRUE(f.pages.TakePicked(B::kConstAmpKvib, LoadStepList()));
    EXPECT_EQ(ca.kvibCase.load_step, -1);
    EXPECT_FALSE(ca.IsComplete());
    EXPECT_FALSE(f.pages.TakePicked(B::kResonanceKstat, Steps(1))) << "not a resonance event";

    RCHighCycleEvent rc;
    f.current = &rc;
    EXPECT_TRUE(f.pages.TakePicked(B::kResonanceKvib, Steps(8)));
    EXPECT_EQ(rc.kvibCase.load_step, 8);
    ASSERT_NE(B::PickerItem(rc, B::kResonanceKvib), nullptr);
    EXPECT_EQ(B::PickerItem(rc, B::kResonanceKvib)->load_step, 8);
    EXPECT_EQ(B::PickerItem(rc, B::kConstAmpKvib), nullptr);

    // Nothing selected: nothing is taken.
    f.current = nullptr;
    EXPECT_FALSE(f.pages.TakePicked(B::kSimpleKmax, Steps(9)));
    EXPECT_EQ(FirstStep(sc.kmaxCases), 2);
}

TEST(LoadEventBindings, FactorTableColumnsRowsAndCycles)
{
    Fixture f;
    MultiSpectraEvent ms;
    ms.StepCases().Append(Steps(1));
    ms.StepCases().Append(Steps(2, 3));
    ms.StepCases().Append(LoadStepList());
    const auto columns = LoadEventBindings::FactorColumns(ms);
    ASSERT_EQ(columns.Count(), 3);
    EXPECT_EQ(columns[0].first, 1);
    EXPECT_EQ(columns[0].second, LoadStepList::FINAL);
    EXPECT_EQ(columns[1].first, 2);
    EXPECT_EQ(columns[1].second, 3);
    EXPECT_EQ(columns[2].first, -1);
    EXPECT_EQ(LoadEventBindings::FactorColumns(SimpleCyclic()).Count(), 0);

    // A table of two columns and four time points: four cycles per pass, as reading gives.
    ms.numCycles = 9;  // left from an earlier table
    f.current = &ms;
    KTools::List<KTools::List<double>> rows;
    for (int j = 0; j < 4; ++j) rows.Append(KTools::List<double>{1.0 * j, -1.0 * j});
    EXPECT_TRUE(f.pages.TakeFactorTable(KTools::List<LoadStepList>{Steps(5), Steps(6)}, rows));
    ASSERT_EQ(ms.StepCases().Count(), 2);
    EXPECT_EQ(FirstStep(ms.StepCases()[1]), 6);
    ASSERT_EQ(ms.factorRows.Count(), 4);
    EXPECT_EQ(ms.factorRows[3][1], -3.0);
    EXPECT_EQ(ms.numCycles, 4);
    EXPECT_EQ(ms.CyclesPerPass(), 4);

    SpectrumEvent sp;
    f.current = &sp;
    EXPECT_FALSE(f.pages.TakeFactorTable(KTools::List<LoadStepList>{Steps(5)}, rows));
}

TEST(LoadEventBindings, ExternalTemperatureFilesAndTheirText)
{
    Fixture f;
    EXPECT_EQ(LoadEventBindings::NameOfFile("/a/b/res.rst"), KTools::String("res.rst"));
    EXPECT_EQ(LoadEventBindings::NameOfFile("C:\\data\\mesh.cdb"), KTools::String("mesh.cdb"));
    EXPECT_EQ(LoadEventBindings::NameOfFile("plain"), KTools::String("plain"));

    SimpleCyclic sc;
    sc.hasTemperature = true;
    sc.tempSource = LoadEvent::FILE;
    sc.tempModelFile = "C:\\data\\mesh.cdb";
    sc.tempResultsFile = "/a/b/res.rst";
    sc.tempModelType = 4;
    sc.tempLoadStep = 3;
    sc.tempSubstep = 2;
    f.current = &sc;
    f.pages.Show(sc);
    EXPECT_EQ(f.pages.tempSource.Get(), 5);
    EXPECT_EQ(f.pages.fileText, KTools::String("res.rst/mesh.cdb"));
    EXPECT_EQ(f.pages.tempStep, 3);
    EXPECT_EQ(f.pages.tempSubstep, 2);
    EXPECT_EQ(f.pages.tempCode, 4);

    // Another event without files shows an empty file text.
    SimpleCyclic plain;
    f.current = &plain;
    f.pages.Show(plain);
    EXPECT_EQ(f.pages.fileText, KTools::String());

    // "Update" accepted: the event takes the five values, and a temperature analysis read from
    // the old files (a clone shares its original's) is no longer asked for temperatures.
    static int stand;
    plain.pointQuery = std::shared_ptr<KTools::MeshTools>(std::shared_ptr<void>(),
                                                          reinterpret_cast<KTools::MeshTools*>(&stand));
    EXPECT_TRUE(f.pages.TakeExternalTemperature(2, "/m/new.cdb", "/m/new.rst", 1, 0));
    EXPECT_EQ(plain.pointQuery, nullptr);
    EXPECT_EQ(plain.tempModelFile, KTools::String("/m/new.cdb"));
    EXPECT_EQ(plain.tempResultsFile, KTools::String("/m/new.rst"));
    EXPECT_EQ(plain.tempModelType, 2);
    EXPECT_EQ(plain.tempLoadStep, 1);
    EXPECT_EQ(plain.tempSubstep, 0);
    EXPECT_EQ(f.pages.TemperatureFileText(), KTools::String("new.rst/new.cdb"));

    // With nothing selected the values are kept but no event changes.
    f.current = nullptr;
    EXPECT_FALSE(f.pages.TakeExternalTemperature(8, "x.bdf", "y.op2", 2, 1));
    EXPECT_EQ(f.pages.tempCode, 8);
    EXPECT_EQ(plain.tempModelType, 2);
}
