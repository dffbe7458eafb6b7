#pragma once
// Observed values of the dialogs and panels, free of any GUI toolkit: a value, the observers told
// of every change and the tag each was registered with, and an observable list of elements.
//
// Set stores the value and then calls Update(value, tag) of every observer in registration
// order, reading the observer count and the stored value afresh before each call (an observer
// may register another, remove itself or set the value again). There is no comparison with the
// old value: setting the value already held tells every observer again. Writing the public
// value field directly tells nobody.
//
// Values never own their observers. An observer that must unregister when it goes keeps an
// ObsRegistrations member and registers through it: its destructor removes every registration
// whose value still exists, so neither destruction order leaves a dangling pointer behind.
// A copy of a value or list holds the value or elements only: registrations belong to the object
// they were made with.
#include <memory>
#include <type_traits>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class IntObserver {
public:
    virtual ~IntObserver() = default;
    virtual void Update(int value, int tag) = 0;
};

class BoolObserver {
public:
    virtual ~BoolObserver() = default;
    virtual void Update(bool value, int tag) = 0;
};

class DoubleObserver {
public:
    virtual ~DoubleObserver() = default;
    virtual void Update(double value, int tag) = 0;
};

class StringObserver {
public:
    virtual ~StringObserver() = default;
    virtual void Update(const KTools::String& value, int tag) = 0;
};

/// Whether an observed object still exists, for the registrations made with it. The token is made
/// on first request; a copy or an assigned object keeps its own.
class ObsLifetime {
public:
    ObsLifetime() = default;
    ObsLifetime(const ObsLifetime&) noexcept {}
    ObsLifetime& operator=(const ObsLifetime&) noexcept { return *this; }
    ~ObsLifetime() = default;

    std::weak_ptr<const void> Token() const
    {
        if (!alive_) alive_ = std::make_shared<char>(0);
        return alive_;
    }

private:
    mutable std::shared_ptr<char> alive_;
};

/// One observed value of type T told to observers of type Observer. With Tagged false (the
/// string) every observer is registered with tag -1.
template <class T, class Observer, bool Tagged = true>
class ObsValue {
public:
    ObsValue() = default;
    explicit ObsValue(const T& initial) : value(initial) {}
    ObsValue(const ObsValue& other) : value(other.value) {}
    ObsValue& operator=(const ObsValue& other)
    {
        value = other.value;
        return *this;
    }

    void Set(const T& newValue)
    {
        value = newValue;
        for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(value, tags[i]);
    }

    /// Appends the observer and its tag; an observer added twice is told twice, once per entry.
    void AddObserver(Observer* observer, int tag = -1)
        requires Tagged
    {
        observers.Append(observer);
        tags.Append(tag);
    }
    void AddObserver(Observer* observer)
        requires(!Tagged)
    {
        observers.Append(observer);
        tags.Append(-1);
    }

    /// Removes the first entry of the observer with its tag; later entries keep their order. An
    /// observer not registered is ignored.
    void RemoveObserver(const Observer* observer)
    {
        for (int i = 0; i < observers.Count(); ++i) {
            if (observers[i] == observer) {
                observers.Remove(i);
                tags.Remove(i);
                return;
            }
        }
    }

    const T& Get() const { return value; }
    std::weak_ptr<const void> LifetimeToken() const { return lifetime_.Token(); }

    T value{};
    KTools::List<Observer*> observers;
    KTools::List<int> tags;  ///< parallel to observers

private:
    ObsLifetime lifetime_;
};

using ObsInt = ObsValue<int, IntObserver>;
using ObsDouble = ObsValue<double, DoubleObserver>;
using ObsBool = ObsValue<bool, BoolObserver>;
using ObsString = ObsValue<KTools::String, StringObserver, false>;

template <class T>
class ObsList;

/// What an observable list tells its observers; `kind` is one of ObsList<T>::Kind.
template <class T>
class ListObserver {
public:
    virtual ~ListObserver() = default;
    virtual void Update(ObsList<T>* list, int kind, int index, T* value) = 0;
};

/// A list of elements whose changes through its own operations are told to its observers before
/// they are made, so that observers see the old contents. Element writes through the base list
/// tell nobody; owners put such writes between BeginUpdate and EndUpdate. Observers have no tags.
template <class T>
class ObsList : public KTools::List<T> {
public:
    using Base = KTools::List<T>;

    enum Kind : int {
        kClear = 0,        ///< index -1, value points to false
        kSetAt = 1,        ///< the element's index, value points to the new value
        kAppend = 2,       ///< index -1, value points to the new value
        kBeginUpdate = 5,  ///< index -1, value points to false
        kEndUpdate = 6,    ///< index -1, value points to false
    };

    ObsList() = default;
    ObsList(const ObsList& other) : Base(other) {}
    ObsList& operator=(const ObsList& other)
    {
        Base::operator=(other);
        return *this;
    }

    void AddObserver(ListObserver<T>* observer) { observers.Append(observer); }
    void RemoveObserver(const ListObserver<T>* observer)
    {
        for (int i = 0; i < observers.Count(); ++i) {
            if (observers[i] == observer) {
                observers.Remove(i);
                return;
            }
        }
    }

    /// Tells the observers, then appends the value they were shown. The observers get a pointer
    /// to a copy, so one that writes through it changes what is appended, never the caller's
    /// value.
    void Append(const T* value)
    {
        T held = *value;
        Notify(kAppend, -1, &held);
        Base::Append(held);
    }

    /// Tells the observers, then stores *value at the index (negative: from the end). The value
    /// is read after the observers, so one that writes through the pointer changes what is stored.
    void SetAt(int index, T* value)
    {
        KEL_ASSERT(index >= -this->Count() && index < this->Count());
        Notify(kSetAt, index, value);
        KEL_ASSERT(index >= -this->Count() && index < this->Count());  // an observer may not shrink it
        (*this)[index] = *value;
    }

    /// Tells the observers, also of an empty list, then empties it.
    void Clear()
    {
        T off{};
        Notify(kClear, -1, &off);
        Base::Clear();
    }

    /// Tell the observers that a batch of direct element writes begins or has ended; there is no
    /// nesting count.
    void BeginUpdate()
    {
        T off{};
        Notify(kBeginUpdate, -1, &off);
    }
    void EndUpdate()
    {
        T off{};
        Notify(kEndUpdate, -1, &off);
    }

    std::weak_ptr<const void> LifetimeToken() const { return lifetime_.Token(); }

    KTools::List<ListObserver<T>*> observers;

private:
    void Notify(int kind, int index, T* value)
    {
        for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(this, kind, index, value);
    }

    ObsLifetime lifetime_;
};

/// The registrations one observer made, undone when it is destroyed (or by RemoveAll) for every
/// value or list that still exists. Keep it as a member of the observer; registering twice makes
/// two entries, each removed once.
class ObsRegistrations {
public:
    ObsRegistrations() = default;
    ObsRegistrations(const ObsRegistrations&) = delete;
    ObsRegistrations& operator=(const ObsRegistrations&) = delete;
    ~ObsRegistrations() { RemoveAll(); }

    template <class T, class Observer>
    void Add(ObsValue<T, Observer, true>& value, std::type_identity_t<Observer>* observer, int tag = -1)
    {
        value.AddObserver(observer, tag);
        Keep(value, observer);
    }
    template <class T, class Observer>
    void Add(ObsValue<T, Observer, false>& value, std::type_identity_t<Observer>* observer)
    {
        value.AddObserver(observer);
        Keep(value, observer);
    }
    template <class T>
    void Add(ObsList<T>& list, ListObserver<T>* observer)
    {
        list.AddObserver(observer);
        Keep(list, observer);
    }

    /// Removes every registration whose value or list still exists, latest first.
    void RemoveAll()
    {
        for (int i = entries_.Count() - 1; i >= 0; --i) {
            const Entry& e = entries_[i];
            if (!e.alive.expired()) e.remove(e.target, e.observer);
        }
        entries_.Clear();
    }

private:
    struct Entry {
        std::weak_ptr<const void> alive;
        void* target = nullptr;
        void* observer = nullptr;
        void (*remove)(void* target, void* observer) = nullptr;
    };

    template <class Target, class Observer>
    void Keep(Target& target, Observer* observer)
    {
        Entry e;
        e.alive = target.LifetimeToken();
        e.target = &target;
        e.observer = observer;
        e.remove = [](void* t, void* o) { static_cast<Target*>(t)->RemoveObserver(static_cast<Observer*>(o)); };
        entries_.Append(e);
    }

    KTools::List<Entry> entries_;
};
