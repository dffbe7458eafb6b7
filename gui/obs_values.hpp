#pragma once
// Observed values of the entry widgets, free of any GUI toolkit: a value, the observers told of
// every change and the tag each was registered with. Set stores the value and then calls
// Update(value, tag) of every observer in registration order, reading the observer count
// afresh before each call (an observer may register another). Observers are not owned.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class IntObserver {
public:
    virtual ~IntObserver() = default;
    virtual void Update(int value, int tag) = 0;
};

class DoubleObserver {
public:
    virtual ~DoubleObserver() = default;
    virtual void Update(double value, int tag) = 0;
};

class BoolObserver {
public:
    virtual ~BoolObserver() = default;
    virtual void Update(bool value, int tag) = 0;
};

class StringObserver {
public:
    virtual ~StringObserver() = default;
    virtual void Update(const KTools::String& value, int tag) = 0;
};

/// One observed value of type T told to observers of type Observer.
template <class T, class Observer>
class ObsValue {
public:
    ObsValue() = default;
    explicit ObsValue(const T& initial) : value(initial) {}

    void Set(const T& newValue)
    {
        value = newValue;
        for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(value, tags[i]);
    }
    void AddObserver(Observer* observer, int tag = -1)
    {
        observers.Append(observer);
        tags.Append(tag);
    }
    const T& Get() const { return value; }

    T value{};
    KTools::List<Observer*> observers;
    KTools::List<int> tags;
};

using ObsInt = ObsValue<int, IntObserver>;
using ObsDouble = ObsValue<double, DoubleObserver>;
using ObsBool = ObsValue<bool, BoolObserver>;
using ObsString = ObsValue<KTools::String, StringObserver>;
