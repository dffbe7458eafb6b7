#pragma once
// KTools::CheckList<T>: a list of values, each with a check mark, behind the check-list panels
// and check-list command parameters. Two parallel lists: check mark i belongs to value i. A
// negative index counts from the end, as in KTools::List.
#include <new>

#include "ktools/base/list.hpp"

namespace KTools {

template <class T>
class CheckList {
public:
    CheckList() = default;
    CheckList(const CheckList&) = default;
    CheckList(CheckList&&) = default;
    CheckList& operator=(const CheckList&) = default;
    CheckList& operator=(CheckList&&) = default;
    virtual ~CheckList() = default;

    /// Appends a value with its check mark. The two lists stay in step even when growing fails.
    void Append(const T& value, bool checked)
    {
        values_.Append(value);
        try {
            checks_.Append(checked);
        } catch (const std::bad_alloc&) {
            values_.Remove(values_.Count() - 1);
            throw;
        }
    }

    T& Value(int i) { return values_[i]; }
    const T& Value(int i) const { return values_[i]; }

    bool Checked(int i) const { return checks_[i]; }
    void SetChecked(int i, bool checked) { checks_[i] = checked; }

    int Count() const { return values_.Count(); }

    /// Empties both lists (their storage is kept).
    void Clear()
    {
        checks_.Clear();
        values_.Clear();
    }

private:
    List<bool> checks_;
    List<T> values_;
};

}  // namespace KTools
