/*
 * Files analysis results under (id, type, load step, substep) and answers queries on them. An add
 * checks the group, widens the load step's substep range, fills an entry from the pool of its kind
 * and lets Place file the pointer in the nodal or element dictionary. Typed reads go through
 * FindValue, where StepKey turns a substep of -1 into the highest registered one, so they depend
 * on the ranges RegisterStep keeps. HasResult and GetScalar first pass temperatures through
 * TemperatureSource. The dictionaries hold bare pointers, so a value lives only as long as its
 * pool block.
 */
#include "ktools/fem/results/fem_results.hpp"

namespace KTools {

// ----- Value kinds -----

FemResults::Results* FemResults::ScalarResults::Clone(FemResults& target) const
{
    // The entry comes from the target's pool, not this store's, so the copy stays valid when this
    // store is destroyed. The assignment then overwrites kind, type and value together.
    ScalarResults* copy = target.scalarPool.Take();
    *copy = *this;
    return copy;
}

FemResults::Results* FemResults::VectorResults::Clone(FemResults& target) const
{
    VectorResults* copy = target.vectorPool.Take();
    *copy = *this;
    return copy;
}

FemResults::Results* FemResults::TensorResults::Clone(FemResults& target) const
{
    TensorResults* copy = target.tensorPool.Take();
    *copy = *this;
    return copy;
}

FemResults::Results* FemResults::ScalarListResults::Clone(FemResults& target) const
{
    ScalarListResults* copy = target.scalarListPool.Take();
    *copy = *this;
    return copy;
}

FemResults::Results* FemResults::TensorListResults::Clone(FemResults& target) const
{
    TensorListResults* copy = target.tensorListPool.Take();
    *copy = *this;
    return copy;
}

// ----- Stores -----

FemResults::Store& FemResults::GroupStore(int group)
{
    KEL_ASSERT(group == kNodalGroup || group == kElemGroup);
    return group == kNodalGroup ? nodalResults : elemResults;
}

// The lenient counterpart of GroupStore for const queries: an unknown group gives null, which the
// callers turn into "no value" instead of a failed assertion.
const FemResults::Store* FemResults::GroupStoreOrNull(int group) const
{
    if (group == kNodalGroup) return &nodalResults;
    if (group == kElemGroup) return &elemResults;
    return nullptr;
}

bool FemResults::Place(int id, int group, ResultsType type, const ResultsId& step, Results* value)
{
    // The substep goes into the key as given, without StepKey. Insert's answer tells a new key
    // from a replaced one, and the add methods that return bool pass it on.
    return GroupStore(group).Insert(ResultsKey{id, type, step.first, step.second}, value);
}

const FemResults::Results* FemResults::FindValue(int id, int group, ResultsType type,
                                                 const ResultsId& step) const
{
    const Store* store = GroupStoreOrNull(group);
    if (store == nullptr) return nullptr;
    // Resolving before the key is built matters because the dictionary compares all four numbers
    // exactly: with substeps 1 to 7 registered for load step 2, (2, -1) has to be looked up as (2,
    // 7).
    const ResultsId resolved = StepKey(step);
    Results* const* value = store->Lookup(ResultsKey{id, type, resolved.first, resolved.second});
    // Lookup yields a pointer to the stored pointer, so a missing key must be caught before the
    // second dereference.
    return value == nullptr ? nullptr : *value;
}

// ----- Adding -----

bool FemResults::AddScalar(int id, int group, ResultsType type, double value, const ResultsId& step)
{
    GroupStore(group);  // a bad group fails before anything changes
    RegisterStep(step);
    // A fresh entry is taken even when the key already exists, so replacing a value over and over
    // keeps using up pool space. The kind was set by the entry's constructor; only type and value
    // remain to be filled.
    ScalarResults* entry = scalarPool.Take();
    entry->type = type;
    entry->value = value;
    return Place(id, group, type, step, entry);
}

bool FemResults::AddVector(int id, int group, ResultsType type, const Vec3D& vector, const ResultsId& step)
{
    GroupStore(group);
    RegisterStep(step);
    VectorResults* entry = vectorPool.Take();
    entry->type = type;
    entry->value = vector;
    return Place(id, group, type, step, entry);
}

bool FemResults::AddTensor(int id, int group, ResultsType type, const ColTensor& tensor, const ResultsId& step)
{
    GroupStore(group);
    RegisterStep(step);
    TensorResults* entry = tensorPool.Take();
    entry->type = type;
    entry->value = tensor;
    return Place(id, group, type, step, entry);
}

void FemResults::AddScalarList(int id, int group, ResultsType type, const List<double>& values,
                               const ResultsId& step)
{
    GroupStore(group);
    RegisterStep(step);
    ScalarListResults* entry = scalarListPool.Take();
    entry->type = type;
    entry->values = values;
    // The answer of Place is dropped here, so unlike the scalar, vector and tensor adds, the
    // caller does not learn whether an earlier list was replaced.
    Place(id, group, type, step, entry);
}

void FemResults::AddTensorList(int id, int group, ResultsType type, const List<ColTensor>& tensors,
                               const ResultsId& step)
{
    GroupStore(group);
    RegisterStep(step);
    TensorListResults* entry = tensorListPool.Take();
    entry->type = type;
    entry->values = tensors;
    Place(id, group, type, step, entry);
}

int FemResults::AddResultType(ResultsType type, int group)
{
    KEL_ASSERT(group == kNodalGroup || group == kElemGroup);
    List<ResultsType>& types = group == kNodalGroup ? nodalTypes : elemTypes;
    // The scan keeps the list free of duplicates and existing indices stable: with types 2 and 4
    // listed, adding 2 again returns 0, while adding 5 appends it and returns 2.
    for (int i = 0; i < types.Count(); ++i)
        if (types[i] == type) return i;
    types.Append(type);
    return types.Count() - 1;
}

void FemResults::RegisterStep(const ResultsId& step)
{
    const int loadStep = step.first;
    const int subStep = step.second;
    if (int* first = firstSubsteps.Lookup(loadStep)) {
        // A stored -1 counts as "no real substep yet" and gives way to whatever comes next;
        // without that test it would stay the minimum, being below the real substeps. Registering
        // 3, 1, 5 moves first through 3, 1, 1 and last through 3, 3, 5.
        if (*first == -1 || *first > subStep) *first = subStep;
    } else {
        firstSubsteps.Insert(loadStep, subStep);
    }
    if (int* last = lastSubsteps.Lookup(loadStep)) {
        if (*last < subStep) *last = subStep;
    } else {
        lastSubsteps.Insert(loadStep, subStep);
    }
}

// ----- Queries -----

ResultsId FemResults::StepKey(const ResultsId& step) const
{
    // Only -1 is resolved. Any other substep passes through unchecked, even one outside the
    // registered range.
    if (step.second != -1) return step;
    const int* last = lastSubsteps.Lookup(step.first);
    return last == nullptr ? step : ResultsId{step.first, *last};
}

bool FemResults::HasStep(const ResultsId& step) const
{
    const int* last = lastSubsteps.Lookup(step.first);
    if (last == nullptr) return false;
    if (step.second == -1) return true;
    const int* first = firstSubsteps.Lookup(step.first);
    // If only the last substep is known, the range shrinks to that single substep.
    const int lowest = first == nullptr ? *last : *first;
    return step.second >= lowest && step.second <= *last;
}

bool FemResults::HasResultType(ResultsType type, int group) const
{
    const List<ResultsType>* types = nullptr;
    if (group == kNodalGroup) types = &nodalTypes;
    if (group == kElemGroup) types = &elemTypes;
    if (types == nullptr) return false;
    for (const ResultsType t : *types)
        if (t == type) return true;
    return false;
}

// A reference is looked up under the step as it was passed, a uniform temperature under the
// resolved step. References that lead back to a step already passed through stop the walk at
// the step reached last, so a cycle written by a reader cannot loop forever.
bool FemResults::TemperatureSource(const ResultsId& step, double& uniform, ResultsId& source) const
{
    ResultsId current = step;
    List<ResultsId> passed;
    for (;;) {
        // The uniform temperature is tested before the reference, so a step that has both answers
        // with its own uniform temperature and the reference is never followed.
        if (const double* temperature = uniformTemps.Lookup(StepKey(current))) {
            uniform = *temperature;
            return true;
        }
        const ResultsId* next = tempRefs.Lookup(current);
        if (next == nullptr) break;
        // The current step is recorded before the next one is tested, so a step referring to
        // itself is caught at once. With (2,1) -> (1,1) -> (2,1), a walk from (2,1) moves to
        // (1,1), finds (2,1) already passed and ends with source (1,1).
        passed.Append(current);
        bool seen = false;
        for (const ResultsId& p : passed) seen = seen || p == *next;
        if (seen) break;
        current = *next;
    }
    source = current;
    return false;
}

bool FemResults::HasResult(int id, int group, ResultsType type, const ResultsId& step) const
{
    const Store* store = GroupStoreOrNull(group);
    if (store == nullptr) return false;
    ResultsId current = step;
    if (type == kTemperature) {
        double uniform = 0.0;
        // A uniform temperature holds for the whole model, so the id is not looked at. Otherwise
        // current now names the step whose own values are searched below.
        if (TemperatureSource(step, uniform, current)) return true;
    }
    // Load steps without a registered substep range are rejected before the key is built, so
    // values inserted without RegisterStep would not be reported.
    if (!lastSubsteps.Contains(current.first)) return false;
    const ResultsId resolved = StepKey(current);
    return store->Contains(ResultsKey{id, type, resolved.first, resolved.second});
}

double FemResults::GetScalar(int id, int group, ResultsType type, const ResultsId& step) const
{
    ResultsId current = step;
    if (type == kTemperature) {
        double uniform = 0.0;
        if (TemperatureSource(step, uniform, current)) return uniform;
    }
    const Results* value = FindValue(id, group, type, current);
    // The kind is checked along with the pointer because the static_cast below does no check of
    // its own; a vector stored under this key must not be read as a scalar.
    KEL_ASSERT(value != nullptr && value->kind == kScalarKind);
    return static_cast<const ScalarResults*>(value)->value;
}

Vec3D FemResults::GetVector(int id, int group, ResultsType type, const ResultsId& step) const
{
    const Results* value = FindValue(id, group, type, step);
    KEL_ASSERT(value != nullptr && value->kind == kVectorKind);
    return static_cast<const VectorResults*>(value)->value;
}

ColTensor FemResults::GetTensor(int id, int group, ResultsType type, const ResultsId& step) const
{
    const Results* value = FindValue(id, group, type, step);
    KEL_ASSERT(value != nullptr && value->kind == kTensorKind);
    return static_cast<const TensorResults*>(value)->value;
}

const List<double>& FemResults::GetScalarList(int id, int group, ResultsType type, const ResultsId& step) const
{
    const Results* value = FindValue(id, group, type, step);
    KEL_ASSERT(value != nullptr && value->kind == kScalarListKind);
    // The reference points into the pool entry itself. Adding another list under the same key
    // leaves it showing the old values, since the replacement is a different entry.
    return static_cast<const ScalarListResults*>(value)->values;
}

const List<ColTensor>& FemResults::GetTensorList(int id, int group, ResultsType type, const ResultsId& step) const
{
    const Results* value = FindValue(id, group, type, step);
    KEL_ASSERT(value != nullptr && value->kind == kTensorListKind);
    return static_cast<const TensorListResults*>(value)->values;
}

bool FemResults::IsListResult(int id, int group, ResultsType type, const ResultsId& step) const
{
    // Temperature references are not followed here, so a temperature list held only by the
    // referenced step gives false.
    const Results* value = FindValue(id, group, type, step);
    return value != nullptr && (value->kind == kScalarListKind || value->kind == kTensorListKind);
}

bool FemResults::HasUniformTemperature(const ResultsId& step) const
{
    return uniformTemps.Contains(StepKey(step));
}

double FemResults::GetUniformTemperature(const ResultsId& step) const
{
    const double* temperature = uniformTemps.Lookup(StepKey(step));
    // A stored temperature of 0.0 looks the same as none; HasUniformTemperature tells them apart.
    return temperature == nullptr ? 0.0 : *temperature;
}

bool FemResults::HasTemperatureRef(const ResultsId& step) const
{
    return tempRefs.Contains(StepKey(step));
}

ResultsId FemResults::GetTemperatureRef(const ResultsId& step) const
{
    // Answers a single hop, not the end of a chain; TemperatureSource does the full walk.
    const ResultsId* ref = tempRefs.Lookup(StepKey(step));
    return ref == nullptr ? ResultsId{-1, -1} : *ref;
}

bool FemResults::StepLacksDisplacement(int /*group*/, ResultsType type, const ResultsId& step) const
{
    // Substeps of 0 and below, including the -1 shorthand, answer false before the table is
    // consulted.
    if (type != kDisplacement || step.second <= 0) return false;
    return noDispSteps.Contains(step);
}

void FemResults::ClearNoDisplacement(const ResultsId& step)
{
    noDispSteps.Remove(step);
}

int FemResults::LastLoadStep() const
{
    bool any = false;
    int highest = -1;
    for (auto it = lastSubsteps.Begin(); it.Valid(); it.Next()) {
        // The dictionary is scanned in full, with no order assumed. The flag lets the first key
        // replace the initial -1 whatever its value, so a lone load step of -3 would give -3.
        if (!any || it.Key() > highest) highest = it.Key();
        any = true;
    }
    return highest;
}

}  // namespace KTools
