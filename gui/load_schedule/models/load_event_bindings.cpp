#include "gui/load_schedule/models/load_event_bindings.hpp"

namespace KelLoad {

LoadEventBindings::LoadEventBindings(GrowthParams& growthParams, std::function<LoadEvent*()> currentEvent)
    : params_(growthParams), current_(std::move(currentEvent))
{
    for (auto [value, tag] : {std::pair{&repeatMode, kRepeatMode}, {&repeatCount, kRepeatCount}, {&tempSource, kTempSource},
                              {&holdMode, kHoldMode}, {&reverseChoice, kReverseChoice}, {&mnplMethod, kMnplMethod}})
        value->AddObserver(static_cast<IntObserver*>(this), tag);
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

void LoadEventBindings::Show(const LoadEvent& event)
{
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
    if (event.typeBit == LoadEvent::kSchedule) {
        updating = false;
        return;
    }
    cyclicEvent.Set(event.typeBit != LoadEvent::kHold);
    if (event.typeBit == LoadEvent::kSimpleCyclic) stressRatio.Set(static_cast<const SimpleCyclic&>(event).r);
    if (event.typeBit == LoadEvent::kResonanceBlossom || event.typeBit == LoadEvent::kConstAmpHighCycle)
        frequency.Set(static_cast<const HighCycleEvent&>(event).frequency);
    if (event.typeBit == LoadEvent::kResonanceBlossom) {
        const auto& rc = static_cast<const RCHighCycleEvent&>(event);
        radialAcc.Set(rc.radialAcc);
        engineOrder.Set(rc.engineOrder);
        critDampRatio.Set(rc.critDampRat);
    }

    // Temperature; a NO_TEMP source leaves the choice as it was.
    hasHoldSteps.Set(event.holdCases.items.Count() > 0);
    if (event.hasTemperature) {
        tempDependent.Set(true);
        if (event.tempSource != LoadEvent::NO_TEMP) tempSource.Set(event.tempSource - 1);
        if (event.tempSource == LoadEvent::CONSTANT) constTemp.Set(event.constTemp);
        if (event.tempSource == LoadEvent::INTERPOLATE) interpFactor.Set(event.interpParam);
    } else {
        tempDependent.Set(false);
    }

    // Time: a hold event is always time dependent.
    const bool showHold = event.typeBit == LoadEvent::kHold || event.hasHold;
    timeDependent.Set(showHold);
    if (showHold) {
        if (event.holdTime == LoadEvent::kForeverTime) {
            holdMode.Set(1);
        } else {
            holdMode.Set(0);
            holdTime.Set(event.holdTime);
        }
        holdCopy = event.holdCases;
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

void LoadEventBindings::Update(int value, int tag)
{
    if (updating) return;
    LoadEvent* event = current_ ? current_() : nullptr;
    if (event == nullptr) return;
    switch (tag) {
    case kRepeatMode:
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
        if (value && event->tempSource == LoadEvent::NO_TEMP) {
            event->tempSource = LoadEvent::CONSTANT;
            event->constTemp = constTemp.Get();
            event->hasTemperature = value;  // before the choice below writes back
            tempSource.Set(0);
        }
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
        if (event->typeBit == LoadEvent::kSimpleCyclic) static_cast<SimpleCyclic*>(event)->r = value;
        break;
    case kFrequency:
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

}  // namespace KelLoad
