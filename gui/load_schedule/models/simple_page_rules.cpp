/*
 * Decides when each simple wizard page may go on, and turns the shared record into a schedule. The
 * Valid functions only read the record, and the builders do not call them, so an unchecked record
 * is built as it stands. Each builder takes an empty schedule from NewSchedule, which destroys the
 * previous one, fills its events and moves them in. The repeat value lands on the root for
 * single-block and non-proportional loading but on the event for spectra and transients; a hold
 * turns the forever mode into a hold time instead.
 */
#include "gui/load_schedule/models/simple_page_rules.hpp"

#include <memory>

namespace KelLoad {

namespace {

bool HasStep(const LoadStepList& list) { return list.items.Count() > 0; }

bool FiniteOrForever(const SimpleScheduleData& data, int least)
{
    // Mode 1 is tested first, so a count of 0 left in the record does not block a forever
    // schedule.
    return data.repeatMode.Get() == 1 || data.repeatCount.Get() >= least;
}

// With temperatures from an external file, a temperature file is needed unless a mesh file
// names the results.
bool ExternalFileGiven(const SimpleScheduleData& data, int externalChoice)
{
    // `externalChoice` is the page's own index for the external file: 4 on the transient page, 2
    // on the hold page.
    if (!data.tempDependent.Get() || data.tempSource.Get() != externalChoice) return true;
    return !data.tempMeshFile.IsEmpty() || !data.tempFile.IsEmpty();
}

// Copies only the fields that the chosen source uses, so values left from an earlier choice stay
// out of the event. `source` is a LoadEvent constant, already mapped from the page's choice.
void ApplyTemperature(const SimpleScheduleData& data, int source, LoadEvent& event)
{
    if (!data.tempDependent.Get() || source == LoadEvent::NO_TEMP) return;
    event.hasTemperature = true;
    event.tempSource = source;
    if (source == LoadEvent::CONSTANT) event.constTemp = data.constTemp.Get();
    if (source == LoadEvent::INTERPOLATE) event.interpParam = data.interpFactor.Get();
    if (source == LoadEvent::FILE) {
        event.tempModelFile = data.tempMeshFile;
        event.tempResultsFile = data.tempFile;
        event.tempModelType = data.analysisCode;
        event.tempLoadStep = data.tempStep;
        event.tempSubstep = data.tempSubstep;
    }
}

}  // namespace

int RepeatValue(const SimpleScheduleData& data)
{
    return data.repeatMode.Get() == 1 ? LoadEvent::kForever : data.repeatCount.Get();
}

bool ConstAmpValid(const SimpleScheduleData& data) { return HasStep(data.primarySteps); }

bool ConstAmpSingleValid(const SimpleScheduleData& data)
{
    // R is Kmin over Kmax, so 1 would be a cycle without range. Negative ratios pass.
    return data.stressRatio.Get() < 1.0 && FiniteOrForever(data, 1);
}

void BuildConstAmpSingle(SimpleScheduleData& data)
{
    FatigueLoadSchedule& schedule = data.NewSchedule();
    auto event = std::make_unique<SimpleCyclic>();
    event->kmaxCases = data.primarySteps;
    event->r = data.stressRatio.Get();
    // The event pointer is null after the move, so its fields must be set before this call.
    schedule.AddEvent(std::move(event));
    schedule.SetRepeatCount(RepeatValue(data));
}

void BuildConstAmpMult(SimpleScheduleData& data, const KTools::List<double>& ratios, const KTools::List<double>& cycles)
{
    // The record's R and repeat settings play no part here; each block brings its own.
    BuildConstAmpBlocks(data.primarySteps, ratios, cycles, data.NewSchedule());
}

bool NonPropValid(const SimpleScheduleData& data)
{
    // Equal lists would make the maximum and the minimum the same load.
    return HasStep(data.primarySteps) && HasStep(data.minSteps) && !(data.primarySteps == data.minSteps) &&
           FiniteOrForever(data, 1);
}

void BuildNonProp(SimpleScheduleData& data)
{
    FatigueLoadSchedule& schedule = data.NewSchedule();
    auto event = std::make_unique<NonPropCyclic>();
    event->kmaxCases = data.primarySteps;
    event->kminCases = data.minSteps;
    event->minFromPair = false;
    event->maxFromPair = false;
    schedule.AddEvent(std::move(event));
    schedule.SetRepeatCount(RepeatValue(data));
}

bool SimpleSpectrumValid(const SimpleScheduleData& data)
{
    return HasStep(data.primarySteps) && data.spectrum.ranges.Count() > 0 && FiniteOrForever(data, 1);
}

void BuildSimpleSpectrum(SimpleScheduleData& data)
{
    FatigueLoadSchedule& schedule = data.NewSchedule();
    auto event = std::make_unique<SpectrumEvent>();
    // Index 0 relies on a new SpectrumEvent already holding one entry in both lists; the setters
    // ignore an index that does not exist.
    SetSpectrumCases(*event, 0, data.primarySteps);
    SetSpectrumOf(*event, 0, data.spectrum);
    event->repeatCount = RepeatValue(data);
    schedule.AddEvent(std::move(event));
}

int TransientTempSource(int choice)
{
    // The order is that of the page's choices, and the bound 5 below must follow the table's
    // length.
    static const int kSources[] = {LoadEvent::CONSTANT, LoadEvent::T_AT_KMIN, LoadEvent::T_AT_KMAX,
                                   LoadEvent::INTERPOLATE, LoadEvent::FILE};
    return choice >= 0 && choice < 5 ? kSources[choice] : LoadEvent::NO_TEMP;
}

int HoldTempSource(int choice)
{
    // Choice 1 is the hold temperature here but the Kmin temperature on the transient page, so the
    // two maps cannot stand in for each other.
    static const int kSources[] = {LoadEvent::CONSTANT, LoadEvent::T_AT_HOLD, LoadEvent::FILE};
    return choice >= 0 && choice < 3 ? kSources[choice] : LoadEvent::NO_TEMP;
}

bool TransientValid(const SimpleScheduleData& data)
{
    return HasStep(data.primarySteps) && FiniteOrForever(data, 1) && ExternalFileGiven(data, 4);
}

void BuildTransient(SimpleScheduleData& data)
{
    FatigueLoadSchedule& schedule = data.NewSchedule();
    auto event = std::make_unique<TransientEvent>();
    event->cases = data.primarySteps;
    event->repeatCount = RepeatValue(data);
    ApplyTemperature(data, TransientTempSource(data.tempSource.Get()), *event);
    schedule.AddEvent(std::move(event));
}

bool HoldValid(const SimpleScheduleData& data)
{
    const bool timeGiven = data.repeatMode.Get() == 1 || data.holdTime.Get() > 0.0;
    return HasStep(data.primarySteps) && timeGiven && ExternalFileGiven(data, 2);
}

void BuildHold(SimpleScheduleData& data)
{
    FatigueLoadSchedule& schedule = data.NewSchedule();
    auto event = std::make_unique<HoldEvent>();
    event->hasHold = true;
    event->holdCases = data.primarySteps;
    event->holdTime = data.repeatMode.Get() == 1 ? LoadEvent::kForeverTime : data.holdTime.Get();
    ApplyTemperature(data, HoldTempSource(data.tempSource.Get()), *event);
    schedule.AddEvent(std::move(event));
}

void SetSpectrumCases(SpectrumEvent& event, int index, const LoadStepList& list)
{
    const int n = event.spectrumCases.Count();
    // With two entries, -1 becomes 1, while -3 becomes -1 and is ignored by the range check below.
    const int i = index < 0 ? n + index : index;
    if (i < 0 || i >= n) return;
    event.spectrumCases[i] = list;
}

void SetSpectrumOf(SpectrumEvent& event, int index, const LoadSpectrum& spectrum)
{
    const int n = event.spectra.Count();
    const int i = index < 0 ? n + index : index;
    if (i < 0 || i >= n) return;
    event.spectra[i] = spectrum;
    // Read from spectrum 0 whichever one was set; the range check above ensures that it exists.
    event.numCycles = event.spectra[0].NumCycles();
}

}  // namespace KelLoad
