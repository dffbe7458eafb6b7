#pragma once
// The observed values of the general load schedule editor's tabs and pages and the rules that
// tie them to the selected load event, free of any toolkit: Show fills the values from an event,
// and a change of a value (the observer update, by tag) writes it into the current event or the
// growth parameters. The current event is asked for at every change (null when the tree has no
// selection: the change is dropped). The accepted choices of the pages' pickers, the spectrum
// count, the spectrum and load-factor displays and the external temperature dialog are written
// the same way (the Take... calls). Borrows the growth parameters; owns its values and copies.
#include <functional>

#include "gui/base/obs_values.hpp"
#include "ktools/base/tuples.hpp"
#include "records/base/load_step_list.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

class LoadEventBindings : public DoubleObserver, public IntObserver, public BoolObserver {
public:
    /// Registration tags, one per value.
    enum Tag {
        kRepeatMode = 1,
        kRepeatCount,
        kTempDependent,
        kTempSource,
        kConstTemp,
        kInterpFactor,
        kTimeDependent,
        kHoldMode,
        kHoldTime,
        kStaticCasesOn,
        kReverseChoice,
        kMixedNonProp,
        kMnplMethod,
        kMnplKicKiic,
        kMnplKicKiiic,
        kMnplStressRatio,
        kMnplAlpha,
        kMnplClosureF2,
        kStressRatio,
        kFrequency,
        kRadialAcc,
        kEngineOrder,
        kCritDampRatio,
        kSpectrumChoice,
    };

    /// The load-step pickers of the pages and tabs, by the list or item each one writes.
    enum Picker {
        kSimpleKmax,       ///< simple cyclic "KMAX:"
        kNonPropKmax,      ///< non-proportional "KMAX:"
        kNonPropKmin,      ///< non-proportional "KMIN:"
        kTransientCases,   ///< transient "CASES:"
        kSpectrumCases,    ///< the cases of the spectrum shown
        kLowCycleK,        ///< low cycle reversal "K:"
        kConstAmpKstat,    ///< constant-amplitude high cycle "Kstat:"
        kConstAmpKvib,     ///< constant-amplitude high cycle "Kvib:"
        kResonanceKstat,   ///< resonance crossing "Kstat:"
        kResonanceKvib,    ///< resonance crossing "Kvib:"
        kHoldCases,        ///< "HOLD_CASES:" of the "Time" tab
        kStaticCases,      ///< "STATIC_CASES:" of the "Static" tab
        kNumPickers
    };
    /// A picker of one load-step item (filled with the item, writes back its first item).
    static bool IsItemPicker(Picker which);
    /// What `which` shows for `event`: the list it edits, or null when the event holds none
    /// of that kind (or, for an item picker, always null: see PickerItem).
    const LoadStepList* PickerList(const LoadEvent& event, Picker which) const;
    /// The item an item picker shows for `event`, or null.
    static const LoadStepList::LoadStepItem* PickerItem(const LoadEvent& event, Picker which);

    /// `growthParams` must outlive the bindings; `currentEvent` answers the tree's selection.
    LoadEventBindings(GrowthParams& growthParams, std::function<LoadEvent*()> currentEvent);
    LoadEventBindings(const LoadEventBindings&) = delete;
    LoadEventBindings& operator=(const LoadEventBindings&) = delete;

    /// Fills the values from `event` without writing anything back.
    void Show(const LoadEvent& event);
    /// The hold-time warning: a hold time not greater than 0.
    bool HoldWarningShown() const { return holdWarning.Get(); }

    void Update(double value, int tag) override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    /// An accepted picker choice: `list` into the current event's list or item of `which`
    /// (an item picker takes the first item; an empty choice leaves the default item).
    /// False when nothing took it (no current event, or one of another kind).
    bool TakePicked(Picker which, const LoadStepList& list);
    /// The accepted spectrum-count dialog: the current spectrum event gets exactly `count`
    /// spectra, the copies follow it and spectrum 1 is the one shown. False, with nothing
    /// changed, for no spectrum event or a count below 1.
    bool ChangeSpectrumCount(int count);
    /// The spectrum display's accepted spectrum: into the spectrum shown (spectrum 1 when the
    /// event has one); the cycles per pass follow the first spectrum.
    bool TakeSpectrum(const LoadSpectrum& spectrum);
    /// The load-factor display's accepted table: one load-step list per column and the rows.
    bool TakeFactorTable(const KTools::List<LoadStepList>& columns, const KTools::List<KTools::List<double>>& rows);
    /// The accepted external temperature dialog: the five values kept here and, when there is a
    /// current event, copied into its temperature files. False when no event took them.
    bool TakeExternalTemperature(int code, const KTools::String& meshFile, const KTools::String& resultFile, int step,
                                 int subStep);
    /// The load-factor table's columns of a multiple-spectra event: (load step, sub-step) of the
    /// first item of each of its lists (a list without items gives the default item's pair, so
    /// the columns stay in step with the factor rows). Empty for any other event.
    static KTools::List<KTools::UPair<int>> FactorColumns(const LoadEvent& event);
    /// The text of the read-only file field: the results file's name, "/", the mesh file's name.
    KTools::String TemperatureFileText() const;
    /// The text after the last "/" or "\".
    static KTools::String NameOfFile(const KTools::String& path);

    ObsBool repeatEnabled{false};
    ObsInt repeatMode{0};
    ObsInt repeatCount{0};
    ObsBool tempDependent{false};
    ObsInt tempSource{0};
    ObsDouble constTemp{0.0};
    ObsDouble interpFactor{0.0};
    ObsBool cyclicEvent{false};
    ObsBool hasHoldSteps{false};
    ObsBool timeDependent{false};
    ObsInt holdMode{0};
    ObsDouble holdTime{0.0};
    ObsBool holdWarning{false};  ///< the warning icon beside the hold time is shown
    ObsBool staticCasesOn{false};
    ObsInt reverseChoice{0};
    ObsBool mixedNonProp{false};
    ObsInt mnplMethod{0};
    ObsDouble mnplKicKiic{0.0};
    ObsDouble mnplKicKiiic{0.0};
    ObsDouble mnplStressRatio{0.0};
    ObsDouble mnplAlpha{0.0};
    ObsDouble mnplClosureF2{0.0};
    ObsDouble stressRatio{0.0};
    ObsDouble frequency{0.0};
    ObsDouble radialAcc{0.0};
    ObsDouble engineOrder{0.0};
    ObsDouble critDampRatio{0.0};

    ObsInt spectrumChoice{0};  ///< 0-based entry of the spectrum list box

    LoadStepList holdCopy;
    LoadStepList staticCopy;
    // The last shown spectrum event: its count, the spectrum shown and copies of its lists.
    int numSpectra = 0;
    int currentSpectrum = 0;
    KTools::List<LoadStepList> spectrumCases;
    KTools::List<LoadSpectrum> spectra;
    // The external temperature source: what "Update" shows and returns.
    KTools::String tempMeshFile;
    KTools::String tempFile;
    int tempStep = 0;
    int tempSubstep = -1;
    int tempCode = 0;
    KTools::String fileText;  ///< the read-only file field
    bool updating = false;

private:
    GrowthParams& params_;
    std::function<LoadEvent*()> current_;
};

}  // namespace KelLoad
