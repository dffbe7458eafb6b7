#pragma once
// Enable groups: observers of observed values that keep one boolean condition per watched value,
// combine them into one state and switch a set of widgets (and child groups) with it. The
// formula lives here, free of any toolkit; a widget is anything with enable() and disable()
// (a toolkit window, or a stand-in in tests), wrapped by AddWidget into an owned switch.
//
// Condition slots are addressed by tags: the index of the slot, or counted from the end when
// negative. Wiring (constructors, Add*Condition, AddWidget, AddChildGroup) applies nothing:
// widgets keep their state until the first notification of a watched value reaches the group.
//
// A group leaves every value it watches when it is destroyed, and unlinks itself from its parent
// and child groups, so a value set or a parent applied later never reaches a group that is gone.
#include <memory>
#include <vector>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"

/// One switched widget as the group sees it.
class EnableSwitch {
public:
    virtual ~EnableSwitch() = default;
    virtual void SetEnabled(bool on) = 0;
};

class KELEnableGroupBase : public IntObserver, public BoolObserver, public DoubleObserver {
public:
    KELEnableGroupBase() = default;
    KELEnableGroupBase(const KELEnableGroupBase&) = delete;
    KELEnableGroupBase& operator=(const KELEnableGroupBase&) = delete;
    ~KELEnableGroupBase() override;

    /// Integer condition: the slot becomes (value == its target); the AND of all slots is applied.
    void Update(int value, int tag) override;
    /// Boolean condition: the slot becomes the value; the AND of all slots is applied.
    void Update(bool value, int tag) override;
    /// Double condition: the slot becomes (value != 0), NaN counting as not 0; AND applied.
    void Update(double value, int tag) override;

    /// Appends a widget switched by the group (not owned): any object with enable() and disable().
    template <class Widget>
        requires requires(Widget* w) {
            w->enable();
            w->disable();
        }
    void AddWidget(Widget* widget)
    {
        struct Switch final : EnableSwitch {
            explicit Switch(Widget* w) : w_(w) {}
            void SetEnabled(bool on) override { on ? w_->enable() : w_->disable(); }
            Widget* w_;
        };
        AddSwitch(std::make_unique<Switch>(widget));
    }
    /// Appends an already wrapped widget; the group owns the switch (not what it switches).
    virtual void AddSwitch(std::unique_ptr<EnableSwitch> widget);

    /// Links a child: the child gets a new slot (starting true, placeholder target = this group's
    /// condition count) that this group drives with its state. Children are not owned.
    virtual void AddChildGroup(KELEnableGroupBase* child);

    /// Passes the state to the children (depth first), then switches the widgets.
    virtual void Apply(bool enabled);

    /// Add a condition on a watched value under the tag of the new slot.
    void AddIntCondition(ObsInt& value, int target);
    void AddBoolCondition(ObsBool& value);
    void AddDoubleCondition(ObsDouble& value);

    /// AND of all slots (true when there are none).
    bool AllConditions() const;
    /// OR of all slots (false when there are none).
    bool AnyCondition() const;

    KTools::List<bool> conditions;
    KTools::List<int> targets;
    KTools::List<KELEnableGroupBase*> children;
    std::vector<std::unique_ptr<EnableSwitch>> widgets;
    KTools::List<int> childSlots;

protected:
    /// Slot and target index of a tag (negative tags count from the end).
    int SlotOf(int tag) const { return tag < 0 ? tag + conditions.Count() : tag; }
    int TargetOf(int tag) const { return tag < 0 ? tag + targets.Count() : tag; }

    ObsRegistrations registrations;

private:
    KTools::List<KELEnableGroupBase*> parents_;  // groups that drive a slot of this one
};

/// A group on one value: an ObsBool (enabled while true) or an ObsInt (enabled while inside
/// [low, high]; a negative high means high = low).
class KELEnableGroupObs : public KELEnableGroupBase {
public:
    explicit KELEnableGroupObs(ObsBool& value);
    KELEnableGroupObs(ObsInt& value, int low, int high);

    /// slot := low <= value <= high; that slot alone is applied.
    void Update(int value, int tag) override;
    using KELEnableGroupBase::Update;

    int low = -1;
    int high = -1;
};

/// Enabled while all conditions hold (true when there are none).
class KELEnableAndGroupObs : public KELEnableGroupBase {
public:
    void Apply(bool enabled) override;
};

/// Enabled while any condition holds (false when there are none).
class KELEnableOrGroupObs : public KELEnableGroupBase {
public:
    void Apply(bool enabled) override;
};

/// On one bool: enabled while it is false. Boolean updates store the negation and apply the OR
/// of all slots (false when there are none).
class KELEnableNotGroupObs : public KELEnableGroupBase {
public:
    KELEnableNotGroupObs() = default;
    explicit KELEnableNotGroupObs(ObsBool& value);

    void Update(bool value, int tag) override;
    using KELEnableGroupBase::Update;
};
