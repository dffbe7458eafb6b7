// FemModel operations on the constraint-record tables. Every record argument is copied before
// the table changes: it may be the record stored under the id being replaced.
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

// ----- Coupled node sets (no counter, no name table) -----

FemModel::CoupledNodeSet* FemModel::AddCoupledNodeSet(int id, const String& nodeSet)
{
    CoupledNodeSet set;
    set.id = id;
    set.nodeSet = nodeSet;
    coupledNodeSets.Insert(id, std::move(set));
    // Insert replaces whatever id held before, so the pointer handed back is looked up in the
    // table after it.
    return coupledNodeSets.Lookup(id);
}

// This form leaves nodeSet empty, as the one-name form leaves lowNodeSet and highNodeSet empty.
// Both write to one table, so either replaces the other's entry under the same id.
FemModel::CoupledNodeSet* FemModel::AddCoupledNodeSet(int id, const String& lowSet, const String& highSet)
{
    CoupledNodeSet set;
    set.id = id;
    set.lowNodeSet = lowSet;
    set.highNodeSet = highSet;
    coupledNodeSets.Insert(id, std::move(set));
    return coupledNodeSets.Lookup(id);
}

FemModel::CoupledNodeSet* FemModel::AddCoupledNodeSetRecord(const CoupledNodeSet& record)
{
    CoupledNodeSet copy(record);
    // Read before copy is moved from, so the key does not hang on the order in which the arguments
    // are evaluated.
    const int id = copy.id;
    coupledNodeSets.Insert(id, std::move(copy));
    return coupledNodeSets.Lookup(id);
}

// ----- Rigid bodies -----

FemModel::RigidBody* FemModel::AddRigidBody(int id)
{
    // The counter only rises: adding 4 and then 2 leaves it at 4.
    if (id > highestIds.rigidBody) highestIds.rigidBody = id;
    RigidBody body;
    body.id = id;
    rigidBodies.Insert(id, std::move(body));
    return rigidBodies.Lookup(id);
}

FemModel::RigidBody* FemModel::AddRigidBodyRecord(const RigidBody& record)
{
    return AddRigidBodyRecord(record.id, record);
}

FemModel::RigidBody* FemModel::AddRigidBodyRecord(int id, const RigidBody& record)
{
    RigidBody copy(record);
    RigidBody* stored = AddRigidBody(id);
    *stored = std::move(copy);
    // The move brought the record's own id along. A record with id 9 stored under 2 would
    // otherwise still say 9.
    stored->id = id;
    return stored;
}

// ----- Couplings -----

FemModel::Coupling* FemModel::AddCoupling(int id, const String& name, int kind)
{
    if (id > highestIds.coupling) highestIds.coupling = id;
    Coupling coupling;
    coupling.id = id;
    coupling.name = name;
    coupling.kind = kind;
    const String key(name);   // name may be the replaced coupling's own
    couplings.Insert(id, std::move(coupling));
    // The replaced coupling is gone by now, and name perhaps with it, so the copy serves as the
    // key. A name already in the table now leads to this id.
    couplingNames.Insert(key, id);
    return couplings.Lookup(id);
}

FemModel::Coupling* FemModel::AddCouplingRecord(const Coupling& record)
{
    return AddCouplingRecord(record.id, record);
}

FemModel::Coupling* FemModel::AddCouplingRecord(int id, const Coupling& record)
{
    Coupling copy(record);
    // Going through AddCoupling raises the counter and enters the name; the move then brings the
    // fields it does not take, such as refNode and surface.
    Coupling* stored = AddCoupling(id, copy.name, copy.kind);
    *stored = std::move(copy);
    stored->id = id;
    return stored;
}

// ----- Constraints (no counter) -----

FemModel::Constraint* FemModel::AddConstraint(int id, int type)
{
    Constraint constraint;
    constraint.id = id;
    constraint.type = type;
    constraints.Insert(id, std::move(constraint));
    return constraints.Lookup(id);
}

FemModel::Constraint* FemModel::AddConstraintRecord(int id, const Constraint& record)
{
    Constraint copy(record);
    Constraint* stored = AddConstraint(id, copy.type);
    *stored = std::move(copy);
    stored->id = id;
    return stored;
}

// ----- Pre-tension sections (no counter) -----

FemModel::PreTensionSection* FemModel::AddPreTensionSection(int id)
{
    PreTensionSection section;
    section.id = id;
    preTensionSections.Insert(id, std::move(section));
    return preTensionSections.Lookup(id);
}

FemModel::PreTensionSection* FemModel::AddPreTensionSectionRecord(int id, const PreTensionSection& record)
{
    PreTensionSection copy(record);
    // Set before the insert: with no counter or name to update, the copy can go in finished.
    copy.id = id;
    preTensionSections.Insert(id, std::move(copy));
    return preTensionSections.Lookup(id);
}

}  // namespace KTools
