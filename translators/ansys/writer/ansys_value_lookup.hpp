#pragma once
// Nullable lookups of the FE model's named values for the ANSYS writer: an absent dictionary,
// an absent name and a value of another kind all answer "none" (null or false), because a deck
// piece that finds no value simply writes nothing for it.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"

namespace AnsysValueLookup {

using KTools::FemModel;

inline const FemModel::Value* FindValue(const FemModel::ValueDict* values, const char* name)
{
    if (values == nullptr) return nullptr;
    const std::unique_ptr<FemModel::Value>* value = values->Lookup(name);
    return value != nullptr ? value->get() : nullptr;
}
inline const FemModel::Value* FindValue(const FemModel::ValueDict& values, const char* name)
{
    return FindValue(&values, name);
}
/// Values held packed are unpacked only when they hold the name asked for.
inline const FemModel::Value* FindValue(const FemModel::ValueDictPtr& values, const char* name)
{
    if (values.IsPacked() && !values.Contains(name)) return nullptr;
    return FindValue(values.get(), name);
}

inline bool HasValue(const FemModel::ValueDictPtr& values, const char* name)
{
    if (values.IsPacked()) return values.Contains(name);
    return FindValue(values, name) != nullptr;
}

/// A stored number as a double: a real or an int value; false for anything else.
inline bool NumberValue(const FemModel::Value* value, double& number)
{
    if (value == nullptr) return false;
    if (value->TypeCode() == FemModel::kValueFloat) {
        number = static_cast<const FemModel::ValueFloat*>(value)->value;
        return true;
    }
    if (value->TypeCode() == FemModel::kValueInt) {
        number = static_cast<const FemModel::ValueInt*>(value)->value;
        return true;
    }
    return false;
}

/// The int stored under `name`; false, and `number` unchanged, when absent or of another kind.
inline bool IntValue(const FemModel::ValueDictPtr& values, const char* name, int& number)
{
    return values.FindInt(name, number);
}

/// The int stored under `name`, or `fallback`.
inline int IntValueOr(const FemModel::ValueDictPtr& values, const char* name, int fallback)
{
    int number = fallback;
    IntValue(values, name, number);
    return number;
}

inline const KTools::String* StringValue(const FemModel::Value* value)
{
    if (value == nullptr || value->TypeCode() != FemModel::kValueString) return nullptr;
    return &static_cast<const FemModel::ValueString*>(value)->value;
}

inline const KTools::List<KTools::String>* StringListValue(const FemModel::Value* value)
{
    if (value == nullptr || value->TypeCode() != FemModel::kValueStringList) return nullptr;
    return &static_cast<const FemModel::ValueStringList*>(value)->value;
}

}  // namespace AnsysValueLookup
