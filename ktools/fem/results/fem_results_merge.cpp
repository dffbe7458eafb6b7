// Whole-store operations of the results store: merge, copy and extraction of chosen ids.
#include "ktools/fem/results/fem_results.hpp"

namespace KTools {

namespace {

// Every entry of source cloned into target's pools and stored in store under its key.
void CloneStore(const FemResults::Store& source, FemResults& target, FemResults::Store& store)
{
    // Clone is virtual, so each value lands in the pool of its own kind. Source and store must be
    // different dictionaries, because store is inserted into while source is being walked.
    for (auto it = source.Begin(); it.Valid(); it.Next()) store.Insert(it.Key(), it.Value()->Clone(target));
}

// The entries of source whose id is a key of idMap, cloned into target under the mapped id
// (renumber) or their own.
void CloneMapped(const FemResults::Store& source, const Dict<int, int>& idMap, bool renumber,
                 FemResults& target, FemResults::Store& store)
{
    for (auto it = source.Begin(); it.Valid(); it.Next()) {
        const int* mapped = idMap.Lookup(it.Key().id);
        // Presence of the key decides, not the mapped number, so an id mapped to 0 is kept. With
        // the map {10 -> 1}, id 10 is stored as 1 when renumbering and as 10 otherwise, and id 11
        // is skipped. If two ids map to the same number, the one visited later replaces the other.
        if (mapped == nullptr) continue;
        FemResults::ResultsKey key = it.Key();
        if (renumber) key.id = *mapped;
        store.Insert(key, it.Value()->Clone(target));
    }
}

// Every entry of source under its key in target, replacing what target held there.
template <class K, class V>
void TakeEntries(const Dict<K, V>& source, Dict<K, V>& target)
{
    for (auto it = source.Begin(); it.Valid(); it.Next()) target.Insert(it.Key(), it.Value());
}

void AppendMissingTypes(const List<FemResults::ResultsType>& source, List<FemResults::ResultsType>& target)
{
    for (const FemResults::ResultsType type : source) target.AppendUnique(type);
}

}  // namespace

FemResults::FemResults(const FemResults& other)
{
    *this = other;
}

FemResults& FemResults::operator=(const FemResults& other)
{
    // Without this test, self-assignment would release the very values it is about to clone.
    if (this == &other) return *this;
    // The dictionaries are emptied before the pools go, so they never hold pointers to destroyed
    // entries.
    nodalResults.Clear();
    elemResults.Clear();
    scalarPool.Release();
    vectorPool.Release();
    tensorPool.Release();
    scalarListPool.Release();
    tensorListPool.Release();

    CloneStore(other.nodalResults, *this, nodalResults);
    CloneStore(other.elemResults, *this, elemResults);

    // These lists and tables hold no pointers into the pools, so plain assignment is enough.
    nodalTypes = other.nodalTypes;
    elemTypes = other.elemTypes;
    uniformTemps = other.uniformTemps;
    tempRefs = other.tempRefs;
    noDispSteps = other.noDispSteps;
    firstSubsteps = other.firstSubsteps;
    lastSubsteps = other.lastSubsteps;
    stepTimes = other.stepTimes;
    return *this;
}

void FemResults::Merge(const FemResults& other)
{
    // Merging into itself would insert into the dictionaries being walked.
    if (this == &other) return;
    CloneStore(other.nodalResults, *this, nodalResults);
    CloneStore(other.elemResults, *this, elemResults);

    // Missing types go to the end, so indices AddResultType returned earlier still hold: [0, 2]
    // merged with [2, 4] becomes [0, 2, 4].
    AppendMissingTypes(other.nodalTypes, nodalTypes);
    AppendMissingTypes(other.elemTypes, elemTypes);

    TakeEntries(other.uniformTemps, uniformTemps);
    TakeEntries(other.tempRefs, tempRefs);
    TakeEntries(other.noDispSteps, noDispSteps);

    // The ranges are combined rather than overwritten: substeps 3 to 5 here and 1 to 4 in other
    // give 1 to 5. Overwriting would give 1 to 4, and a substep of -1 would then miss the values
    // at 5.
    for (auto it = other.firstSubsteps.Begin(); it.Valid(); it.Next()) {
        int* first = firstSubsteps.Lookup(it.Key());
        if (first == nullptr)
            firstSubsteps.Insert(it.Key(), it.Value());
        else if (*first == -1 || *first > it.Value())
            *first = it.Value();
    }
    for (auto it = other.lastSubsteps.Begin(); it.Valid(); it.Next()) {
        int* last = lastSubsteps.Lookup(it.Key());
        if (last == nullptr)
            lastSubsteps.Insert(it.Key(), it.Value());
        else if (*last < it.Value())
            *last = it.Value();
    }

    TakeEntries(other.stepTimes, stepTimes);
}

FemResults FemResults::Extract(const Dict<int, int>& nodeMap, const Dict<int, int>& elementMap, bool renumber) const
{
    FemResults extracted;
    // An empty map leaves the group without values and types. A non-empty one brings the full type
    // list, even for types no chosen id has.
    if (nodeMap.Count() > 0) {
        CloneMapped(nodalResults, nodeMap, renumber, extracted, extracted.nodalResults);
        extracted.nodalTypes = nodalTypes;
    }
    if (elementMap.Count() > 0) {
        CloneMapped(elemResults, elementMap, renumber, extracted, extracted.elemResults);
        extracted.elemTypes = elemTypes;
    }
    // Steps stay registered even if no extracted value belongs to them, so HasStep answers as it
    // does for this store.
    extracted.uniformTemps = uniformTemps;
    extracted.tempRefs = tempRefs;
    extracted.noDispSteps = noDispSteps;
    extracted.firstSubsteps = firstSubsteps;
    extracted.lastSubsteps = lastSubsteps;
    extracted.stepTimes = stepTimes;
    // Returning by value never clones: at most the pools are moved, and the entries keep the
    // addresses the dictionaries point to.
    return extracted;
}

}  // namespace KTools
