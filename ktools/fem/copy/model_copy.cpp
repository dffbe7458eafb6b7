// The deep copy of a model: every table emptied and copied so that it iterates in the source's
// order (later steps that take the first entry found behave the same on model and copy), and
// the back pointers of sets, conditions and load steps moved to the copy.
#include <future>
#include <memory>
#include <type_traits>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

// Growing the load-step list moves its steps into the new storage. Were that move allowed to
// throw, the list would copy them instead, and the copy-assignment leaves the model pointer
// behind.
static_assert(std::is_nothrow_move_assignable_v<FemModel::LoadStep>);

// Emptied first (its records released before the copy is built), then the table's own
// copy-assignment: the source's buckets and chain order, every record through its own
// copy-assignment.
template <class K, class V>
void CopyTable(const Dict<K, V>& source, Dict<K, V>& target)
{
    target.Clear();
    target = source;
}

void CopyIdListMap(const FemModel::IdListMap& source, FemModel::IdListMap& target)
{
    CopyTable(source, target);
}

}  // namespace

// ----- Load steps -----

FemModel::LoadStep& FemModel::LoadStep::operator=(const LoadStep& other)
{
    if (this == &other) return *this;
    conditionIds = other.conditionIds;
    conditionScales = other.conditionScales;
    caseControl = other.caseControl;
    // A step that was not read from a case-control deck carries nothing there worth copying.
    if (other.caseControl) CopyCaseControl(other);
    modelChanges = other.modelChanges;
    name = other.name;
    values = other.values;
    return *this;
}

// ----- The model -----

// The members start as the default constructor's would, but without its load step and base
// coordinate system: the copy brings the source's own.
FemModel::FemModel(const FemModel& source)
{
    CopyFrom(source);
}

FemModel& FemModel::operator=(const FemModel& source)
{
    if (this != &source) CopyFrom(source);
    return *this;
}

void FemModel::CopyFrom(const FemModel& source)
{
    KEL_ASSERT(&source != this);

    // The node, element and crack-face tables of a big model are most of a copy's time.
    // Each of these three jobs reads only its own source tables and writes only its own
    // targets (every record owns what it holds), so they run beside the rest of the copy; the
    // tables come out as the one-by-one copy leaves them. A small model is copied in line:
    // starting threads would cost more than the copy.
    const auto copyNodes = [&] {
        CopyTable(source.nodes, nodes);
        CopyTable(source.refNodes, refNodes);
    };
    const auto copyElems = [&] {
        CopyTable(source.elems, elems);
        CopyTable(source.otherElems, otherElems);
    };
    const auto copyNodeMaps = [&] {
        CopyIdListMap(source.nodeCrackFaceMap, nodeCrackFaceMap);
    };
    // The node-to-element maps are shared until either model changes its own.
    nodeElemMap = source.nodeElemMap;
    nodeOtherElemMap = source.nodeOtherElemMap;
    constexpr int kThreadedCopyFrom = 20000;
    std::future<void> nodesDone, elemsDone, mapsDone;
    if (source.nodes.Count() + source.elems.Count() >= kThreadedCopyFrom) {
        // A job that throws leaves its future holding the exception; every future is waited
        // for before the first is rethrown (a future of std::async waits when it is dropped).
        nodesDone = std::async(std::launch::async, copyNodes);
        elemsDone = std::async(std::launch::async, copyElems);
        mapsDone = std::async(std::launch::async, copyNodeMaps);
    } else {
        copyNodes();
        copyElems();
        copyNodeMaps();
    }

    CopyTable(source.materials, materials);
    CopyTable(source.nodeSets, nodeSets);
    CopyTable(source.elemSets, elemSets);
    CopyTable(source.surfSets, surfSets);
    CopyTable(source.surfaces, surfaces);
    CopyTable(source.sections, sections);
    CopyTable(source.contactPairs, contactPairs);
    CopyTable(source.ties, ties);
    CopyTable(source.coordSystems, coordSystems);
    CopyTable(source.amplitudes, amplitudes);
    CopyTable(source.boundConds, boundConds);
    CopyTable(source.coupledNodeSets, coupledNodeSets);
    CopyTable(source.equations, equations);
    CopyTable(source.rigidBodies, rigidBodies);
    CopyTable(source.couplings, couplings);
    CopyTable(source.constraints, constraints);

    // Six steps or fewer go back to the list's inline slots, more get heap storage of the
    // source's capacity; each step is copied with its own copy-assignment.
    loadSteps = source.loadSteps;

    CopyTable(source.preTensionSections, preTensionSections);
    CopyTable(source.nativePressures, nativePressures);

    highestIds = source.highestIds;

    CopyTable(source.nodeSetNames, nodeSetNames);
    CopyTable(source.elemSetNames, elemSetNames);
    CopyTable(source.surfSetNames, surfSetNames);
    CopyTable(source.surfaceNames, surfaceNames);
    CopyTable(source.coordSysNames, coordSysNames);
    CopyTable(source.amplitudeNames, amplitudeNames);
    CopyTable(source.boundCondNames, boundCondNames);
    CopyTable(source.matNames, matNames);
    CopyTable(source.couplingNames, couplingNames);

    modelValues.Clear();
    CopyModelValuesFrom(source);

    CopyTable(source.crackFaces, crackFaces);

    derivedTablesCurrent = source.derivedTablesCurrent;

    quarterPointNodesPlaced = source.quarterPointNodesPlaced;

    CopyTable(source.nativeNodeLists, nativeNodeLists);
    nativeListInValuesRuns_ = source.nativeListInValuesRuns_;
    CopyTable(source.nativeElemTypes, nativeElemTypes);

    for (std::future<void>* done : {&nodesDone, &elemsDone, &mapsDone})
        if (done->valid()) done->wait();
    for (std::future<void>* done : {&nodesDone, &elemsDone, &mapsDone})
        if (done->valid()) done->get();

    // The records copied above kept whatever model pointer their slot had; they belong here.
    for (Dict<int, IdSet>* sets : {&nodeSets, &elemSets, &surfSets})
        for (auto it = sets->Begin(); it.Valid(); it.Next()) it.Value().model = this;
    for (auto it = boundConds.Begin(); it.Valid(); it.Next()) it.Value().model = this;
    for (LoadStep& step : loadSteps) step.model = this;
}

}  // namespace KTools

namespace KTools {

// ----- Copies of single tables (the submodel split and the merge) -----

void FemModel::LoadStep::CopySettings(const LoadStep& source)
{
    caseControl = true;
    CopyCaseControl(source);
}

void FemModel::CopyMaterials(const FemModel& source)
{
    for (auto it = source.materials.Begin(); it.Valid(); it.Next()) {
        MatProps* stored = AddMatProps(it.Key(), it.Value().name);
        *stored = it.Value();
        stored->id = it.Key();
    }
}

void FemModel::CopyCoordSystems(const FemModel& source)
{
    for (auto it = source.coordSystems.Begin(); it.Valid(); it.Next()) {
        // the base system keeps its name out of the name table
        if (it.Key() == 0) coordSystems.Insert(0, it.Value());
        else AddCoordSysRecord(it.Key(), it.Value());
    }
}

FemModel::Equation* FemModel::AddEquation(const Equation& record)
{
    equations.Insert(record.id, record);
    return equations.Lookup(record.id);
}

}  // namespace KTools
