#pragma once
// ObsCheckList<T>: an observed KTools::CheckList<T> (per entry a value and a check flag), and
// CheckListObserver<T>, the interface told of its changes. Toolkit-free.
//
// Every observer gets one call, Update(list, kind, index, value pointer, flag), in the order the
// observers were added, the observer count read afresh before each call. The kinds:
//   0 the list was emptied (index -1, value 0, flag false), told before emptying;
//   1 entry `index` changed (its value and flag as they will be);
//   2 an entry is being appended (index -1, its value and flag), told before appending;
//   4 a batch of changes begins, 5 it ends (index -1, value 0, flag false).
// The list never owns its observers. Users that write values or flags directly (the check-list
// widget does) tell the observers themselves through Notify; so do they for the end of a batch.
#include "ktools/base/checklist.hpp"
#include "ktools/base/list.hpp"

template <class T>
class ObsCheckList;

template <class T>
class CheckListObserver {
public:
    virtual ~CheckListObserver() = default;
    virtual void Update(ObsCheckList<T>* list, int kind, int index, T* value, bool checked) = 0;
};

template <class T>
class ObsCheckList : public KTools::CheckList<T> {
public:
    enum Kind { kCleared = 0, kChanged = 1, kAppended = 2, kBeginUpdate = 4, kEndUpdate = 5 };

    ObsCheckList() = default;
    // Observers register with one list: a copy would tell them of changes they never see.
    ObsCheckList(const ObsCheckList&) = delete;
    ObsCheckList& operator=(const ObsCheckList&) = delete;
    ~ObsCheckList() override = default;

    void AddObserver(CheckListObserver<T>* observer) { observers.Append(observer); }
    /// Removes the first occurrence; the others keep their order.
    void RemoveObserver(const CheckListObserver<T>* observer)
    {
        for (int i = 0; i < observers.Count(); ++i)
            if (observers[i] == observer) {
                observers.Remove(i);
                return;
            }
    }

    /// Tells every observer (kind 2, -1, the value, the flag), then appends.
    void Append(const T& value, bool checked)
    {
        T told = value;
        Notify(kAppended, -1, &told, checked);
        KTools::CheckList<T>::Append(value, checked);
    }

    /// Tells every observer (kind 0, -1, 0, false), then empties both lists.
    void Clear()
    {
        T zero{};
        Notify(kCleared, -1, &zero, false);
        KTools::CheckList<T>::Clear();
    }

    /// Nothing when the flag already equals `checked`; else kind 1 (index, the entry's value,
    /// the new flag) to every observer, then the flag is stored.
    void SetChecked(int index, bool checked)
    {
        if (this->Checked(index) == checked) return;
        Notify(kChanged, index, &this->Value(index), checked);
        KTools::CheckList<T>::SetChecked(index, checked);
    }

    /// Kind 4 to every observer; the batch's users send kind 5 when they are done.
    void BeginUpdate()
    {
        T zero{};
        Notify(kBeginUpdate, -1, &zero, false);
    }

    /// One call to every observer, in the order they were added.
    void Notify(int kind, int index, T* value, bool checked)
    {
        for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(this, kind, index, value, checked);
    }

    KTools::List<CheckListObserver<T>*> observers;
};

extern template class ObsCheckList<double>;
