#include "ktools/fem/named_values.hpp"

namespace KTools {

namespace {

// The value stored under name, checked to be of the expected kind: a wrong payload is never
// read through a getter.
template <class Kind>
const Kind& CheckedValue(const FemModel::ValueDict& values, const String& name, int expectedType)
{
    const std::unique_ptr<FemModel::Value>* stored = values.Lookup(name);
    if (stored == nullptr || *stored == nullptr) throw FemModel::MissingValueError(name);
    const FemModel::Value& value = **stored;
    if (value.TypeCode() != expectedType)
        throw FemModel::ValueKindError(name, expectedType, value.TypeCode());
    return static_cast<const Kind&>(value);
}

void Store(FemModel::ValueDict& values, const String& name, std::unique_ptr<FemModel::Value> value)
{
    values.Insert(name, std::move(value));
}

}  // namespace

// ----- The owning pointer -----

FemModel::ValueDictPtr::ValueDictPtr(const ValueDictPtr& other)
{
    if (!other.dict_) return;
    auto copy = std::make_unique<ValueDict>();
    for (auto it = other.dict_->Begin(); it.Valid(); it.Next())
        copy->Insert(it.Key(), it.Value()->Clone());
    dict_ = std::move(copy);
}

FemModel::ValueDictPtr& FemModel::ValueDictPtr::operator=(const ValueDictPtr& other)
{
    if (this != &other) {
        ValueDictPtr copy(other);   // a failed copy leaves this pointer as it was
        dict_ = std::move(copy.dict_);
    }
    return *this;
}

FemModel::ValueDict& FemModel::ValueDictPtr::Ensure()
{
    if (!dict_) dict_ = std::make_unique<ValueDict>();
    return *dict_;
}

// ----- Errors -----

FemModel::MissingValueError::MissingValueError(const String& valueName)
    : ExceptBase(kMeshDataErrorCode, String::Format("no named value \"%s\"", valueName.CStr())),
      name_(valueName)
{
}

FemModel::ValueKindError::ValueKindError(const String& valueName, int expectedType, int foundType)
    : ExceptBase(kMeshDataErrorCode,
                 String::Format("named value \"%s\" is of kind %d, not %d", valueName.CStr(),
                                foundType, expectedType)),
      name_(valueName),
      expectedType_(expectedType),
      foundType_(foundType)
{
}

// ----- Setters -----

void FemModel::SetIntValue(ValueDict& values, const char* name, int value)
{
    Store(values, name, std::make_unique<ValueInt>(value));
}

void FemModel::SetFloatValue(ValueDict& values, const char* name, double value)
{
    Store(values, name, std::make_unique<ValueFloat>(value));
}

void FemModel::SetStringValue(ValueDict& values, const char* name, const char* value)
{
    Store(values, name, std::make_unique<ValueString>(String(value)));
}

void FemModel::SetStringValue(ValueDict& values, const char* name, const String& value)
{
    Store(values, name, std::make_unique<ValueString>(value));
}

void FemModel::SetStringValue(ValueDict& values, const String& name, const char* value)
{
    Store(values, name, std::make_unique<ValueString>(String(value)));
}

void FemModel::SetStringValue(ValueDict& values, const String& name, const String& value)
{
    Store(values, name, std::make_unique<ValueString>(value));
}

void FemModel::SetIntListValue(ValueDict& values, const char* name, const List<int>& value)
{
    Store(values, name, std::make_unique<ValueIntList>(value));
}

void FemModel::SetIntListValue(ValueDict& values, const String& name, const List<int>& value)
{
    Store(values, name, std::make_unique<ValueIntList>(value));
}

void FemModel::SetFloatListValue(ValueDict& values, const char* name, const List<double>& value)
{
    Store(values, name, std::make_unique<ValueFloatList>(value));
}

void FemModel::SetIFPairListValue(ValueDict& values, const char* name, const List<IFPair>& value)
{
    Store(values, name, std::make_unique<ValueIFPairList>(value));
}

void FemModel::SetStringListValue(ValueDict& values, const char* name, const List<String>& value)
{
    Store(values, name, std::make_unique<ValueStringList>(value));
}

void FemModel::SetStringListValue(ValueDict& values, const String& name, const List<String>& value)
{
    Store(values, name, std::make_unique<ValueStringList>(value));
}

void FemModel::SetVec3DValue(ValueDict& values, const char* name, const Vec3D& value)
{
    Store(values, name, std::make_unique<ValueVec3D>(value));
}

void FemModel::SetVec3DListValue(ValueDict& values, const char* name, const List<Vec3D>& value)
{
    Store(values, name, std::make_unique<ValueVec3DList>(value));
}

void FemModel::SetValue(ValueDict& values, const String& name, std::unique_ptr<Value> value)
{
    KEL_ASSERT(value != nullptr);
    Store(values, name, std::move(value));
}

// ----- Getters -----

int FemModel::GetIntValue(const ValueDict& values, const String& name)
{
    return CheckedValue<ValueInt>(values, name, kValueInt).value;
}

double FemModel::GetFloatValue(const ValueDict& values, const String& name)
{
    return CheckedValue<ValueFloat>(values, name, kValueFloat).value;
}

String& FemModel::GetStringValue(const ValueDict& values, String& out, const String& name)
{
    out = CheckedValue<ValueString>(values, name, kValueString).value;
    return out;
}

List<String>* FemModel::GetStringListValue(ValueDict& values, const String& name)
{
    const ValueStringList& stored = CheckedValue<ValueStringList>(values, name, kValueStringList);
    return const_cast<List<String>*>(&stored.value);
}

const List<String>* FemModel::GetStringListValue(const ValueDict& values, const String& name)
{
    return &CheckedValue<ValueStringList>(values, name, kValueStringList).value;
}

// ----- Removal and model-value copy -----

void FemModel::RemoveValue(ValueDict& values, const char* name)
{
    values.Remove(name);
}

void FemModel::CopyModelValuesFrom(const FemModel& source)
{
    if (&source == this) return;
    for (auto it = source.modelValues.Begin(); it.Valid(); it.Next())
        modelValues.Insert(it.Key(), it.Value()->Clone());
}

}  // namespace KTools
