#pragma once
// The rules of the simple wizard's cyclic, transient and hold pages, free of any toolkit: when
// each page lets Next (Finish) be pressed, and the schedule its Apply builds in the record. Each
// builder replaces the record's schedule by a new one and appends its events to the root.
#include "gui/load_schedule/models/simple_schedule_builders.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

/// The repeat value of the record: -1 for FOREVER (`repeatMode` 1), else `repeatCount`.
int RepeatValue(const SimpleScheduleData& data);

/// "simp_const_amp": at least one K-maximum step.
bool ConstAmpValid(const SimpleScheduleData& data);

/// "simp_const_amp_single": R below 1 and FOREVER or a count of at least 1.
bool ConstAmpSingleValid(const SimpleScheduleData& data);
/// One simple cyclic event on `primarySteps` with R `stressRatio`; the root repeats the
/// repeat value.
void BuildConstAmpSingle(SimpleScheduleData& data);

/// "simp_const_amp_mult": one simple cyclic event per block, R and cycles from the table's
/// columns; the root repeats once.
void BuildConstAmpMult(SimpleScheduleData& data, const KTools::List<double>& ratios,
                       const KTools::List<double>& cycles);

/// "nonprop_const_amp": both lists hold a step, they differ, and FOREVER or a count >= 1.
bool NonPropValid(const SimpleScheduleData& data);
/// One non-proportional event: K-maximum `primarySteps`, K-minimum `minSteps`, its working
/// flags clear; the root repeats the repeat value.
void BuildNonProp(SimpleScheduleData& data);

/// "simp_spectrum": a step, a spectrum with ranges, and FOREVER or a count above 0.
bool SimpleSpectrumValid(const SimpleScheduleData& data);
/// One spectrum event with cases `primarySteps` and the record's spectrum; the event repeats
/// the repeat value (the passes), the root once.
void BuildSimpleSpectrum(SimpleScheduleData& data);

/// The event's temperature source of a choice of the transient page (0 constant, 1 Kmin, 2
/// Kmax, 3 interpolate, 4 external) and of the hold page (0 constant, 1 Khold, 2 external);
/// NO_TEMP for any other choice.
int TransientTempSource(int choice);
int HoldTempSource(int choice);

/// "simp_transient": a step, FOREVER or a count above 0, and with temperatures from an
/// external file and no mesh file, a temperature file.
bool TransientValid(const SimpleScheduleData& data);
/// One transient event on `primarySteps` repeating the repeat value, with the temperature
/// settings when `tempDependent`; the root repeats once.
void BuildTransient(SimpleScheduleData& data);

/// "simp_hold_time": a step, FOREVER or a hold time above 0, and the file rule as above.
bool HoldValid(const SimpleScheduleData& data);
/// One hold event with hold cases `primarySteps` and hold time -1 (FOREVER) or `holdTime`,
/// with the temperature settings when `tempDependent`.
void BuildHold(SimpleScheduleData& data);

/// The spectrum event's case list `index` (a negative index counts from the end) := `list`.
void SetSpectrumCases(SpectrumEvent& event, int index, const LoadStepList& list);
/// The event's spectrum `index` := `spectrum`; then its cycles per pass := the cycle count of
/// its first spectrum.
void SetSpectrumOf(SpectrumEvent& event, int index, const LoadSpectrum& spectrum);

}  // namespace KelLoad
