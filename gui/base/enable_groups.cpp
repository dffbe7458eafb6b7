#include "gui/base/enable_groups.hpp"

#include <cmath>

namespace {

void RemoveFirst(KTools::List<KELEnableGroupBase*>& list, const KELEnableGroupBase* group)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] == group) {
            list.Remove(i);
            return;
        }
    }
}

}  // namespace

KELEnableGroupBase::~KELEnableGroupBase()
{
    // Parents stop driving this group; children forget it drove them (their slot stays as it is).
    for (int i = 0; i < parents_.Count(); ++i) {
        KELEnableGroupBase* parent = parents_[i];
        for (int c = 0; c < parent->children.Count(); ++c) {
            if (parent->children[c] == this) {
                parent->children.Remove(c);
                parent->childSlots.Remove(c);
                break;
            }
        }
    }
    for (int i = 0; i < children.Count(); ++i) RemoveFirst(children[i]->parents_, this);
    // `registrations` leaves the watched values that still exist.
}

void KELEnableGroupBase::Update(int value, int tag)
{
    conditions[SlotOf(tag)] = (value == targets[TargetOf(tag)]);
    Apply(AllConditions());
}

void KELEnableGroupBase::Update(bool value, int tag)
{
    conditions[SlotOf(tag)] = value;
    Apply(AllConditions());
}

void KELEnableGroupBase::Update(double value, int tag)
{
    conditions[SlotOf(tag)] = (value != 0.0);  // NaN compares unequal: it counts as not 0
    Apply(AllConditions());
}

void KELEnableGroupBase::AddSwitch(std::unique_ptr<EnableSwitch> widget)
{
    widgets.push_back(std::move(widget));
}

void KELEnableGroupBase::AddChildGroup(KELEnableGroupBase* child)
{
    child->targets.Append(conditions.Count());
    child->conditions.Append(true);
    childSlots.Append(child->conditions.Count() - 1);
    children.Append(child);
    child->parents_.Append(this);
}

void KELEnableGroupBase::Apply(bool enabled)
{
    // A child may unlink (be destroyed) only outside an application, so the lists are stable here.
    for (int i = 0; i < children.Count(); ++i) {
        BoolObserver* child = children[i];
        child->Update(enabled, childSlots[i]);
    }
    for (const auto& widget : widgets) widget->SetEnabled(enabled);
}

void KELEnableGroupBase::AddIntCondition(ObsInt& value, int target)
{
    registrations.Add(value, static_cast<IntObserver*>(this), conditions.Count());
    targets.Append(target);
    conditions.Append(value.Get() == target);
}

void KELEnableGroupBase::AddBoolCondition(ObsBool& value)
{
    registrations.Add(value, static_cast<BoolObserver*>(this), conditions.Count());
    targets.Append(-1);
    conditions.Append(value.Get());
}

void KELEnableGroupBase::AddDoubleCondition(ObsDouble& value)
{
    registrations.Add(value, static_cast<DoubleObserver*>(this), conditions.Count());
    targets.Append(-1);
    conditions.Append(value.Get() != 0.0);
}

bool KELEnableGroupBase::AllConditions() const
{
    for (int i = 0; i < conditions.Count(); ++i) {
        if (!conditions[i]) return false;
    }
    return true;
}

bool KELEnableGroupBase::AnyCondition() const
{
    for (int i = 0; i < conditions.Count(); ++i) {
        if (conditions[i]) return true;
    }
    return false;
}

KELEnableGroupObs::KELEnableGroupObs(ObsBool& value)
{
    registrations.Add(value, static_cast<BoolObserver*>(this), 0);
    conditions.Append(value.Get());
}

KELEnableGroupObs::KELEnableGroupObs(ObsInt& value, int lowValue, int highValue)
    : low(lowValue), high(highValue < 0 ? lowValue : highValue)
{
    registrations.Add(value, static_cast<IntObserver*>(this), 0);
    conditions.Append(low <= value.Get() && value.Get() <= high);
}

void KELEnableGroupObs::Update(int value, int tag)
{
    const int slot = SlotOf(tag);
    conditions[slot] = (low <= value && value <= high);
    Apply(conditions[slot]);
}

void KELEnableAndGroupObs::Apply(bool)
{
    KELEnableGroupBase::Apply(AllConditions());
}

void KELEnableOrGroupObs::Apply(bool)
{
    KELEnableGroupBase::Apply(AnyCondition());
}

KELEnableNotGroupObs::KELEnableNotGroupObs(ObsBool& value)
{
    registrations.Add(value, static_cast<BoolObserver*>(this), 0);
    conditions.Append(!value.Get());
}

void KELEnableNotGroupObs::Update(bool value, int tag)
{
    conditions[SlotOf(tag)] = !value;
    Apply(AnyCondition());
}
