/*
 * Keeps a set of observable values in step with the current load event and the growth parameters.
 * Show copies an event into the values while `updating` is set, so the notifications this causes
 * are ignored. At other times a changed value reaches the Update overload of its type, where its
 * tag selects the field to write. Larger picks, such as load-step lists, spectra, factor tables
 * and temperature files, go to the event through the Take methods. The event is asked for anew on
 * each write, and without one the event stays unwritten. `currentSpectrum` links the spectrum
 * choice to the methods that read or replace one spectrum.
 */
#include "gui/load_schedule/models/load_event_bindings.hpp"

#include <string>

namespace KelLoad {

LoadEventBindings::LoadEventBindings(GrowthParams& growthParams, std::function<LoadEvent*()> currentEvent)
    : params_(growthParams), current_(std::move(currentEvent))
{
    // The tag is all that tells Update which value has changed. A new value needs an entry here
    // and a case in the Update of its type; without the case its edits fall into the default and
    // are lost. The first entry names std::pair and so fixes the element type for the rest of the
    // list.
    for (auto [value, tag] : {std::pair{&repeatMode, kRepeatMode}, {&repeatCount, kRepeatCount}, {&tempSource, kTempSource},
                              {&holdMode, kHoldMode}, {&reverseChoice, kReverseChoice}, {&mnplMethod, kMnplMethod},
                              {&spectrumChoice, kSpectrumChoice}})
        value->AddObserver(static_cast<IntObserver*>(this), tag);
    // The class is an observer of three value types. The cast picks the base that matches the
    // value, so that a bool change arrives in Update(bool, int).
    for (auto [value, tag] : {std::pair{&tempDependent, kTempDependent}, {&timeDependent, kTimeDependent},
                              {&staticCasesOn, kStaticCasesOn}, {&mixedNonProp, kMixedNonProp}})
        value->AddObserver(static_cast<BoolObserver*>(this), tag);
    for (auto [value, tag] :
         {std::pair{&constTemp, kConstTemp}, {&interpFactor, kInterpFactor}, {&holdTime, kHoldTime},
          {&mnplKicKiic, kMnplKicKiic}, {&mnplKicKiiic, kMnplKicKiiic}, {&mnplStressRatio, kMnplStressRatio},
          {&mnplAlpha, kMnplAlpha}, {&mnplClosureF2, kMnplClosureF2}, {&stressRatio, kStressRatio},
          {&frequency, kFrequency}, {&radialAcc, kRadialAcc}, {&engineOrder, kEngineOrder},
          {&critDampRatio, kCritDampRatio}})
        value->AddObserver(static_cast<DoubleObserver*>(this), tag);
}

// Copies the event into the values without writing anything back to it. An event's `typeBit` must
// match its real class, because the static casts below rely on it alone.
void LoadEventBindings::Show(const LoadEvent& event)
{
    // Every way out of this method has to clear the flag again. If it stayed set, all later edits
    // would be dropped without notice.
    updating = true;
    // Repeat: FOREVER selects its radio and leaves 1 in the disabled count.
    if (event.repeatCount == LoadEvent::kForever) {
        repeatMode.Set(1);
        repeatCount.Set(1);
    } else {
        repeatMode.Set(0);
        repeatCount.Set(event.repeatCount);
    }
    repeatEnabled.Set(true);
    // A schedule shows only its repeat settings. The values further down keep what the event shown
    // before left in them.
    if (event.typeBit == LoadEvent::kSchedule) {
        updating = false;
        return;
    }
    cyclicEvent.Set(event.typeBit != LoadEvent::kHold);
    if (event.typeBit == LoadEvent::kSimpleCyclic) stressRatio.Set(static_cast<const SimpleCyclic&>(event).r);
    // Both high-cycle types have a frequency; the three values of the next block belong to the
    // resonance type alone.
    if (event.typeBit == LoadEvent::kResonanceBlossom || event.typeBit == LoadEvent::kConstAmpHighCycle)
        frequency.Set(static_cast<const HighCycleEvent&>(event).frequency);
    if (event.typeBit == LoadEvent::kResonanceBlossom) {
        const auto& rc = static_cast<const RCHighCycleEvent&>(event);
        radialAcc.Set(rc.radialAcc);
        engineOrder.Set(rc.engineOrder);
        critDampRatio.Set(rc.critDampRat);
    }

    // The members receive copies of the event's lists, and the choice goes back to the first
    // spectrum.
    if (event.typeBit == LoadEvent::kSpectrum) {
        const auto& sp = static_cast<const SpectrumEvent&>(event);
        spectrumCases = sp.spectrumCases;
        spectra = sp.spectra;
        numSpectra = sp.spectra.Count();
        spectrumChoice.Set(0);
        // Has to be set by hand: the change of `spectrumChoice` just above does not get through
        // Update while `updating` is set.
        currentSpectrum = 0;
    }

    // Temperature; a NO_TEMP source leaves the choice as it was.
    fileText = KTools::String();
    hasHoldSteps.Set(event.holdCases.items.Count() > 0);
    if (event.hasTemperature) {
        tempDependent.Set(true);
        // The choice counts from 0 and the source from 1, so source 3 is shown as choice 2. Update
        // adds the 1 again when it writes the choice back.
        if (event.tempSource != LoadEvent::NO_TEMP) tempSource.Set(event.tempSource - 1);
        if (event.tempSource == LoadEvent::CONSTANT) constTemp.Set(event.constTemp);
        if (event.tempSource == LoadEvent::INTERPOLATE) interpFactor.Set(event.interpParam);
        if (event.tempSource == LoadEvent::FILE) {
            tempMeshFile = event.tempModelFile;
            tempFile = event.tempResultsFile;
            tempCode = event.tempModelType;
            tempStep = event.tempLoadStep;
            tempSubstep = event.tempSubstep;
            // Comes after the file members are set, because the text is built from them and not
            // from the event.
            fileText = TemperatureFileText();
        }
    } else {
        tempDependent.Set(false);
    }

    // Time: a hold event is always time dependent.
    const bool showHold = event.typeBit == LoadEvent::kHold || event.hasHold;
    timeDependent.Set(showHold);
    if (showHold) {
        // The forever mark is not shown as a number. `holdTime` keeps its last value, and that is
        // what Update writes if the user switches back to a finite hold.
        if (event.holdTime == LoadEvent::kForeverTime) {
            holdMode.Set(1);
        } else {
            holdMode.Set(0);
            holdTime.Set(event.holdTime);
        }
        holdCopy = event.holdCases;
        // Written as a negation so that a NaN time gives the warning too; a test for `<= 0.0`
        // would let it pass.
        holdWarning.Set(!(holdTime.Get() > 0.0));
    }

    // Static; the MSERR choice and the five values live in the growth parameters.
    if (event.hasStaticCases) staticCopy = event.staticCases;
    staticCasesOn.Set(event.hasStaticCases);
    mixedNonProp.Set(event.doMnpl);
    mnplMethod.Set(params_.mnpl_mserr ? 1 : 0);
    mnplStressRatio.Set(params_.mnpl_sratio);
    mnplKicKiic.Set(params_.mnpl_kIc_kIIc);
    mnplAlpha.Set(params_.mnpl_alpha);
    mnplKicKiiic.Set(params_.mnpl_kIc_kIIIc);
    mnplClosureF2.Set(params_.mnpl_closure_f2);

    reverseChoice.Set(event.reverseSense ? 1 : 0);
    updating = false;
}

// Receives the choices and the repeat count. It writes only for a user's edit: changes made by
// Show stop at the first test, and without a current event the edit is dropped.
void LoadEventBindings::Update(int value, int tag)
{
    if (updating) return;
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr) return;
    switch (tag) {
    case kRepeatMode:
        // Leaving the forever mode takes the number from the count value. After Show has displayed
        // a forever event that value is 1, so the event then repeats once.
        event->repeatCount = value == 1 ? LoadEvent::kForever : repeatCount.Get();
        break;
    case kRepeatCount:
        event->repeatCount = value;
        break;
    case kTempSource:
        event->tempSource = value + 1;
        break;
    case kHoldMode:
        event->holdTime = value == 1 ? LoadEvent::kForeverTime : holdTime.Get();
        break;
    case kReverseChoice:
        event->reverseSense = value == 1;
        break;
    case kMnplMethod:
        params_.mnpl_mserr = value == 1;
        break;
    // Changes nothing in the event. It only moves `currentSpectrum`, which decides the spectrum
    // that later picks replace; an index outside the event's spectra leaves it where it was.
    case kSpectrumChoice:
        // The page shows the event's own lists of that spectrum (the owner refills it).
        if (event->typeBit == LoadEvent::kSpectrum && value >= 0 &&
            value < static_cast<SpectrumEvent*>(event)->spectra.Count())
            currentSpectrum = value;
        break;
    default:
        break;
    }
}

void LoadEventBindings::Update(bool value, int tag)
{
    if (updating) return;
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr) return;
    switch (tag) {
    case kTempDependent:
        // An event that never had a source starts with the constant one and takes the temperature
        // now in the value, so that it never has temperature switched on without a source.
        if (value && event->tempSource == LoadEvent::NO_TEMP) {
            event->tempSource = LoadEvent::CONSTANT;
            event->constTemp = constTemp.Get();
            event->hasTemperature = value;  // before the choice below writes back
            // Outside Show this change comes back through Update(int, int), which writes 0 + 1 as
            // the source. The event has its fields by then, so the result does not depend on that
            // second call.
            tempSource.Set(0);
        }
        // Switching off leaves the source in place. When switched on again, the event skips the
        // block above and returns to the source it had.
        event->hasTemperature = value;
        break;
    case kTimeDependent:
        event->hasHold = value;
        break;
    case kStaticCasesOn:
        event->hasStaticCases = value;
        break;
    case kMixedNonProp:
        event->doMnpl = value;
        break;
    default:
        break;
    }
}

void LoadEventBindings::Update(double value, int tag)
{
    if (updating) return;
    // The mixed non-proportional values belong to the growth parameters, not to the event, but
    // like every edit they are dropped while nothing is selected.
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr) return;
    switch (tag) {
    case kConstTemp:
        // Entering a constant temperature also makes it the event's source, whatever the source
        // was before.
        event->tempSource = LoadEvent::CONSTANT;
        event->constTemp = value;
        break;
    case kInterpFactor:
        event->interpParam = value;
        break;
    case kHoldTime:
        event->holdTime = value;
        holdWarning.Set(!(value > 0.0));
        break;
    case kMnplKicKiic:
        params_.mnpl_kIc_kIIc = value;
        break;
    case kMnplKicKiiic:
        params_.mnpl_kIc_kIIIc = value;
        break;
    case kMnplStressRatio:
        params_.mnpl_sratio = value;
        break;
    case kMnplAlpha:
        params_.mnpl_alpha = value;
        break;
    case kMnplClosureF2:
        params_.mnpl_closure_f2 = value;
        break;
    case kStressRatio:
        // A value can change while an event of another type is selected, so the type is checked
        // before the cast; otherwise the write would land in a field the event does not have.
        if (event->typeBit == LoadEvent::kSimpleCyclic) static_cast<SimpleCyclic*>(event)->r = value;
        break;
    case kFrequency:
        // The cast gives null for an event that is not of this class or derived from it, and the
        // edit is then dropped. The three resonance values below work the same way.
        if (auto* hc = dynamic_cast<HighCycleEvent*>(event)) hc->frequency = value;
        break;
    case kRadialAcc:
        if (auto* rc = dynamic_cast<RCHighCycleEvent*>(event)) rc->radialAcc = value;
        break;
    case kEngineOrder:
        if (auto* rc = dynamic_cast<RCHighCycleEvent*>(event)) rc->engineOrder = value;
        break;
    case kCritDampRatio:
        if (auto* rc = dynamic_cast<RCHighCycleEvent*>(event)) rc->critDampRat = value;
        break;
    default:
        break;
    }
}

// True for the pickers that fill one load step instead of a list. The set has to agree with the
// cases of PickerItem, since TakePicked uses this answer to choose between PickerItem and
// PickerList.
bool LoadEventBindings::IsItemPicker(Picker which)
{
    switch (which) {
    case kLowCycleK:
    case kConstAmpKstat:
    case kConstAmpKvib:
    case kResonanceKstat:
    case kResonanceKvib:
        return true;
    default:
        return false;
    }
}

// Returns a pointer into the event itself, not a copy, so it must not outlive the event or a
// change in its number of spectra. Null means that this type of event has no such list, or that
// the picker fills a single item. Hold and static cases are found in every type.
const LoadStepList* LoadEventBindings::PickerList(const LoadEvent& event, Picker which) const
{
    switch (which) {
    case kSimpleKmax:
        return event.typeBit == LoadEvent::kSimpleCyclic ? &static_cast<const SimpleCyclic&>(event).kmaxCases : nullptr;
    case kNonPropKmax:
        return event.typeBit == LoadEvent::kNonPropCyclic ? &static_cast<const NonPropCyclic&>(event).kmaxCases
                                                          : nullptr;
    case kNonPropKmin:
        return event.typeBit == LoadEvent::kNonPropCyclic ? &static_cast<const NonPropCyclic&>(event).kminCases
                                                          : nullptr;
    case kTransientCases:
        return event.typeBit == LoadEvent::kTransient ? &static_cast<const TransientEvent&>(event).cases : nullptr;
    case kSpectrumCases: {
        if (event.typeBit != LoadEvent::kSpectrum) return nullptr;
        const auto& cases = static_cast<const SpectrumEvent&>(event).spectrumCases;
        // `currentSpectrum` is state of this object and the event is an argument, so the index may
        // not fit the event's list and is checked against it.
        return currentSpectrum >= 0 && currentSpectrum < cases.Count() ? &cases[currentSpectrum] : nullptr;
    }
    case kHoldCases:
        return &event.holdCases;
    case kStaticCases:
        return &event.staticCases;
    default:
        return nullptr;
    }
}

// The counterpart of PickerList for single items. For the high-cycle pickers the switch only
// checks that the type fits; the item itself is chosen after it.
const LoadStepList::LoadStepItem* LoadEventBindings::PickerItem(const LoadEvent& event, Picker which)
{
    switch (which) {
    case kLowCycleK:
        return event.typeBit == LoadEvent::kLowCycleReversal ? &static_cast<const LowCycleRevEvent&>(event).kCase
                                                             : nullptr;
    case kConstAmpKstat:
    case kConstAmpKvib:
        if (event.typeBit != LoadEvent::kConstAmpHighCycle) return nullptr;
        break;
    case kResonanceKstat:
    case kResonanceKvib:
        if (event.typeBit != LoadEvent::kResonanceBlossom) return nullptr;
        break;
    default:
        return nullptr;
    }
    // Only the four high-cycle pickers get this far, each with its matching event type, so the
    // cast holds and one test tells kstat from kvib.
    const auto& hc = static_cast<const HighCycleEvent&>(event);
    return which == kConstAmpKstat || which == kResonanceKstat ? &hc.kstatCase : &hc.kvibCase;
}

// Puts a picked list into the event in place of the old one. On false nothing in the event has
// changed.
bool LoadEventBindings::TakePicked(Picker which, const LoadStepList& list)
{
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr) return false;
    if (IsItemPicker(which)) {
        // The lookups are const so that they also serve for reading. Removing const is allowed
        // here because the event was obtained through a non-const pointer. Only the first picked
        // item is stored, and an empty pick stores a default item.
        auto* item = const_cast<LoadStepList::LoadStepItem*>(PickerItem(*event, which));
        if (item == nullptr) return false;
        *item = list.items.Count() > 0 ? list.items[0] : LoadStepList::LoadStepItem();
        return true;
    }
    if (which == kSpectrumCases && event->typeBit == LoadEvent::kSpectrum) {
        // One spectrum: its cases; several: those of the spectrum shown.
        auto& cases = static_cast<SpectrumEvent*>(event)->spectrumCases;
        const int index = cases.Count() == 1 ? 0 : currentSpectrum;
        // An event with no spectra ends here as well: with a count of 0, every index is out of
        // range.
        if (index < 0 || index >= cases.Count()) return false;
        cases[index] = list;
        return true;
    }
    auto* target = const_cast<LoadStepList*>(PickerList(*event, which));
    if (target == nullptr) return false;
    *target = list;
    if (which == kHoldCases) hasHoldSteps.Set(true);
    return true;
}

bool LoadEventBindings::ChangeSpectrumCount(int count)
{
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr || event->typeBit != LoadEvent::kSpectrum) return false;
    auto* sp = static_cast<SpectrumEvent*>(event);
    // A refused count leaves everything as it was. After an accepted one the copies below are
    // taken again, because the event's lists have changed.
    if (!sp->SetNumSpectra(count)) return false;
    numSpectra = count;
    spectrumCases = sp->spectrumCases;
    spectra = sp->spectra;
    // The earlier state is put back instead of simply clearing the flag, so a call made while an
    // update is under way does not end that update's protection.
    const bool was = updating;
    updating = true;
    spectrumChoice.Set(0);
    updating = was;
    currentSpectrum = 0;
    return true;
}

bool LoadEventBindings::TakeSpectrum(const LoadSpectrum& spectrum)
{
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr || event->typeBit != LoadEvent::kSpectrum) return false;
    auto* sp = static_cast<SpectrumEvent*>(event);
    const int index = sp->spectra.Count() == 1 ? 0 : currentSpectrum;
    if (index < 0 || index >= sp->spectra.Count()) return false;
    sp->spectra[index] = spectrum;
    // The cycle count follows the first spectrum, whichever one was replaced. The index check
    // above ensures that there is a first one.
    sp->numCycles = sp->spectra[0].NumCycles();
    return true;
}

// The columns, the rows and the cycle count are replaced together: a table with 120 rows makes the
// event 120 cycles long.
bool LoadEventBindings::TakeFactorTable(const KTools::List<LoadStepList>& columns,
                                        const KTools::List<KTools::List<double>>& rows)
{
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr || event->typeBit != LoadEvent::kMultiSpectra) return false;
    auto* ms = static_cast<MultiSpectraEvent*>(event);
    ms->StepCases() = columns;
    ms->factorRows = rows;
    // One cycle per time point, as reading the event gives; a count kept from the old table
    // would run the growth over rows that are no longer there.
    ms->numCycles = rows.Count();
    return true;
}

// The members are set even when no event is selected; false then means only that there was no
// event to write to.
bool LoadEventBindings::TakeExternalTemperature(int code, const KTools::String& meshFile,
                                                const KTools::String& resultFile, int step, int subStep)
{
    tempCode = code;
    tempMeshFile = meshFile;
    tempFile = resultFile;
    tempStep = step;
    tempSubstep = subStep;
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr) return false;
    event->tempModelType = code;
    event->tempModelFile = meshFile;
    event->tempResultsFile = resultFile;
    event->tempLoadStep = step;
    event->tempSubstep = subStep;
    // The event's temperature analysis, if one was read, belongs to the old files.
    event->tempModel.reset();
    event->tempResults.reset();
    event->pointQuery.reset();
    return true;
}

KTools::List<KTools::UPair<int>> LoadEventBindings::FactorColumns(const LoadEvent& event)
{
    KTools::List<KTools::UPair<int>> columns;
    if (event.typeBit != LoadEvent::kMultiSpectra) return columns;
    for (const LoadStepList& list : static_cast<const MultiSpectraEvent&>(event).StepCases()) {
        // An empty list still adds a pair, made from a default item. Leaving it out would move all
        // later pairs one column to the left.
        const LoadStepList::LoadStepItem item = list.items.Count() > 0 ? list.items[0] : LoadStepList::LoadStepItem();
        columns.Append(KTools::UPair<int>{item.load_step, item.sub_step});
    }
    return columns;
}

// Cuts after the last slash or backslash, so paths of both styles work: "/data/run 1/job.odb"
// gives "job.odb". A name without either is returned whole, and a path that ends in one gives an
// empty name.
KTools::String LoadEventBindings::NameOfFile(const KTools::String& path)
{
    const std::string text(path.CStr());
    const std::size_t cut = text.find_last_of("/\\");
    return KTools::String(cut == std::string::npos ? text.c_str() : text.c_str() + cut + 1);
}

// The slash stands between two file names and is not a path: results "/a/job.odb" with mesh
// "/b/job.inp" give "job.odb/job.inp".
KTools::String LoadEventBindings::TemperatureFileText() const
{
    return KTools::String::Format("%s/%s", NameOfFile(tempFile).CStr(), NameOfFile(tempMeshFile).CStr());
}

}  // namespace KelLoad
