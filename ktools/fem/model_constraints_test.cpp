/*
 * Checks that FemModel's add methods for constraint-type records fill in defaults, replace an
 * entry whole and copy records deeply. Each test builds its own model, adds entries by id or from
 * a filled record, and reads them back through the returned pointer or the tables. The record
 * tests end by passing a stored entry to its own add method, which works only if the method copies
 * before it replaces. They also expect the same pointer back, so an entry must keep its address
 * when it is replaced. Native pressures have no add method here and go straight into their table.
 */
#include "ktools/fem/constraint.hpp"

#include <gtest/gtest.h>

#include "ktools/fem/named_values.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using Constraint = FemModel::Constraint;
using Coupling = FemModel::Coupling;
using CoupledNodeSet = FemModel::CoupledNodeSet;
using PreTensionSection = FemModel::PreTensionSection;
using RigidBody = FemModel::RigidBody;

// ----- Coupled node sets -----

TEST(CoupledNodeSets, SecondAddReplacesTheFirst)
{
    FemModel model;
    CoupledNodeSet* first = model.AddCoupledNodeSet(3, "A");
    EXPECT_EQ(first->id, 3);
    EXPECT_TRUE(first->nodeSet == "A");
    EXPECT_TRUE(first->lowNodeSet.IsEmpty());
    EXPECT_TRUE(first->highNodeSet.IsEmpty());
    // Gives the first set something that must not survive: a replacement that merely overwrote the
    // names would keep these values and fail the last check.
    FemModel::SetIntValue(first->values.Ensure(), "CP_data", 1);

    CoupledNodeSet* second = model.AddCoupledNodeSet(3, "L", "H");
    // The one-name and two-name forms share a table, so the second add under id 3 leaves one
    // entry, not two.
    EXPECT_EQ(model.coupledNodeSets.Count(), 1);
    EXPECT_TRUE(second->nodeSet.IsEmpty());
    EXPECT_TRUE(second->lowNodeSet == "L");
    EXPECT_TRUE(second->highNodeSet == "H");
    EXPECT_FALSE(second->values);
}

// The record overload without an id argument files the copy under record.id, here 12.
TEST(CoupledNodeSets, RecordIsCopiedUnderItsOwnId)
{
    FemModel model;
    CoupledNodeSet record;
    record.id = 12;
    record.nodeSet = "cpdof_12";
    record.lowNodeSet = "cp_low_12";
    record.highNodeSet = "cp_high_12";
    FemModel::SetStringListValue(record.values.Ensure(), "CP_data", List<String>{"CP,12,UX,1,2"});
    CoupledNodeSet* stored = model.AddCoupledNodeSetRecord(record);
    EXPECT_EQ(stored, model.coupledNodeSets.Lookup(12));
    EXPECT_TRUE(stored->highNodeSet == "cp_high_12");
    // Different pointers show that the copy owns its own values; the count on the next line shows
    // that the contents came along.
    EXPECT_NE(stored->values.get(), record.values.get());
    EXPECT_EQ(FemModel::GetStringListValue(*stored->values, "CP_data")->Count(), 1);
    // The argument is the very entry being replaced. The id and names must come from a copy, as
    // the insert overwrites what the reference points to.
    EXPECT_EQ(model.AddCoupledNodeSetRecord(*stored), stored);
    EXPECT_TRUE(stored->lowNodeSet == "cp_low_12");
}

// ----- Rigid bodies -----

TEST(RigidBodies, AddsRaiseTheCounterAndRecordsTakeTheGivenId)
{
    FemModel model;
    RigidBody* body = model.AddRigidBody(4);
    EXPECT_EQ(body->id, 4);
    EXPECT_TRUE(body->refNode.IsEmpty() && body->pinNodeSet.IsEmpty() && body->tieNodeSet.IsEmpty() &&
                body->elemSet.IsEmpty() && body->analyticalSurface.IsEmpty());
    EXPECT_FALSE(body->values);
    // A new model's counter lies below 4, so the first add raises it to that id.
    EXPECT_EQ(model.highestIds.rigidBody, 4);

    RigidBody record;
    record.id = 9;
    record.refNode = "rigid_body_100_ref_node";
    record.pinNodeSet = "pins";
    record.tieNodeSet = "ties";
    record.elemSet = "elems";
    record.analyticalSurface = "surf";
    FemModel::SetIntValue(record.values.Ensure(), "k", 1);
    RigidBody* own = model.AddRigidBodyRecord(record);
    EXPECT_EQ(own->id, 9);
    EXPECT_TRUE(own->analyticalSurface == "surf");
    EXPECT_EQ(model.highestIds.rigidBody, 9);

    // The given id wins over record.id, and 2 lies below the counter, which therefore stays at 9.
    RigidBody* given = model.AddRigidBodyRecord(2, record);
    EXPECT_EQ(given->id, 2);
    EXPECT_TRUE(given->refNode == "rigid_body_100_ref_node");
    EXPECT_TRUE(given->pinNodeSet == "pins");
    EXPECT_TRUE(given->tieNodeSet == "ties");
    EXPECT_TRUE(given->elemSet == "elems");
    EXPECT_EQ(FemModel::GetIntValue(*given->values, "k"), 1);
    // Both bodies came from one record, yet neither shares its values with the other, so a change
    // to one cannot show up in the other.
    EXPECT_NE(given->values.get(), own->values.get());
    EXPECT_EQ(model.highestIds.rigidBody, 9);
    // Ids 4, 9 and 2 are stored; filing the same record under two ids makes two separate bodies.
    EXPECT_EQ(model.rigidBodies.Count(), 3);

    // Replacing body 2 by itself must keep its fields, although AddRigidBody first puts an empty
    // body in its place.
    EXPECT_EQ(model.AddRigidBodyRecord(2, *given), given);
    EXPECT_TRUE(given->elemSet == "elems");
}

// ----- Couplings -----

TEST(Couplings, AddRaisesTheCounterAndEntersTheName)
{
    FemModel model;
    Coupling* coupling = model.AddCoupling(4, "C1", Coupling::kDistributing);
    EXPECT_EQ(coupling->id, 4);
    EXPECT_TRUE(coupling->name == "C1");
    // The plain number pins the value of kDistributing, so renumbering the constants fails here;
    // kKinematic and kNeither are pinned as 1 and 0 further down.
    EXPECT_EQ(coupling->kind, 2);
    EXPECT_TRUE(coupling->refNode.IsEmpty());
    EXPECT_TRUE(coupling->surface.IsEmpty());
    EXPECT_TRUE(coupling->orientation.IsEmpty());
    EXPECT_FALSE(coupling->values);
    EXPECT_EQ(model.highestIds.coupling, 4);
    // An ASSERT, because the next line dereferences the result and a missing name would crash the
    // test instead of failing it.
    ASSERT_NE(model.couplingNames.Lookup("C1"), nullptr);
    EXPECT_EQ(*model.couplingNames.Lookup("C1"), 4);

    // A lower id than the counter: the coupling and its name are entered, but the counter stays at
    // 4.
    model.AddCoupling(2, "C2", Coupling::kKinematic);
    EXPECT_EQ(model.highestIds.coupling, 4);
    EXPECT_EQ(*model.couplingNames.Lookup("C2"), 2);

    // Replacing coupling 4 by its own name leaves one coupling and one name entry.
    model.AddCoupling(4, model.couplings.Lookup(4)->name, Coupling::kNeither);
    // Couplings 4 and 2 remain. The name passed in belonged to the coupling being replaced, so the
    // lookup of C1 also shows that the key was copied in time.
    EXPECT_EQ(model.couplings.Count(), 2);
    EXPECT_EQ(model.couplings.Lookup(4)->kind, 0);
    EXPECT_EQ(*model.couplingNames.Lookup("C1"), 4);
}

TEST(Couplings, RecordsAreCopiedUnderTheirOwnOrTheGivenId)
{
    FemModel model;
    Coupling record;
    record.id = 6;
    record.name = "pilot";
    record.kind = Coupling::kKinematic;
    record.refNode = "ref";
    record.surface = "surf";
    record.orientation = "ori";
    FemModel::SetStringListValue(record.values.Ensure(), "coupling_data", List<String>{"1, 3"});

    Coupling* own = model.AddCouplingRecord(record);
    EXPECT_EQ(own->id, 6);
    EXPECT_EQ(own->kind, 1);
    EXPECT_TRUE(own->orientation == "ori");
    // Adding a record enters its name too, not just the coupling.
    EXPECT_EQ(*model.couplingNames.Lookup("pilot"), 6);
    EXPECT_EQ(model.highestIds.coupling, 6);

    Coupling* given = model.AddCouplingRecord(11, record);
    EXPECT_EQ(given->id, 11);
    EXPECT_TRUE(given->name == "pilot");
    EXPECT_TRUE(given->refNode == "ref");
    EXPECT_TRUE(given->surface == "surf");
    // The same name was entered for 6 and then for 11. A name leads to one id, and the later add
    // takes it over.
    EXPECT_EQ(*model.couplingNames.Lookup("pilot"), 11);
    EXPECT_EQ(model.highestIds.coupling, 11);
    EXPECT_NE(given->values.get(), record.values.get());

    // The name, the plain fields and the values must all outlive the replacement of the entry they
    // are read from.
    EXPECT_EQ(model.AddCouplingRecord(11, *given), given);
    EXPECT_TRUE(given->surface == "surf");
    EXPECT_EQ(FemModel::GetStringListValue(*given->values, "coupling_data")->Count(), 1);
}

// ----- Constraints -----

TEST(Constraints, NewConstraintHasTheDefaults)
{
    FemModel model;
    Constraint* constraint = model.AddConstraint(1, Constraint::kRbe3);
    EXPECT_EQ(constraint->id, 1);
    EXPECT_EQ(constraint->type, 1);
    // A new constraint has no element number, which is marked by -1 and not by 0.
    EXPECT_EQ(constraint->elemNumber, -1);
    EXPECT_EQ(constraint->nodes.Count(), 0);
    EXPECT_EQ(constraint->refPositions.Count(), 0);
    EXPECT_EQ(constraint->refCoordSys, 0);
    EXPECT_TRUE(constraint->refComponents.IsEmpty());
    EXPECT_TRUE(constraint->memberComponents.IsEmpty());
    EXPECT_EQ(constraint->weight, 0.0);
    EXPECT_EQ(constraint->secondNodes.Count(), 0);
    EXPECT_FALSE(constraint->flag);
    EXPECT_EQ(constraint->secondNodeMap.Count(), 0);
    EXPECT_EQ(constraint->thirdNodes.Count(), 0);
    EXPECT_FALSE(constraint->values);
}

TEST(Constraints, RecordIsCopiedWholeUnderTheGivenId)
{
    FemModel model;
    Constraint record;
    // Differs from the id given below, so a copy that kept the record's own id would be caught.
    record.id = 50;
    record.type = Constraint::kRbe2;
    record.elemNumber = 9001;
    record.nodes.Append(17);
    record.refPositions.Insert(17, Vec3D(1.0, 2.0, 3.0));
    record.refCoordSys = 2;
    record.refComponents = "123";
    record.memberComponents = "456";
    record.weight = 0.5;
    record.secondNodes = List<int>{1, 2, 3};
    record.flag = true;
    record.secondNodeMap.Insert(1, 8);
    record.thirdNodes.Append(4);
    FemModel::SetFloatValue(record.values.Ensure(), "alpha", 1.2e-5);

    Constraint* stored = model.AddConstraintRecord(3, record);
    EXPECT_EQ(stored->id, 3);
    EXPECT_EQ(stored->type, 0);
    EXPECT_EQ(stored->elemNumber, 9001);
    // An ASSERT guards the indexing on the next line, which needs at least one node.
    ASSERT_EQ(stored->nodes.Count(), 1);
    EXPECT_EQ(stored->nodes[0], 17);
    ASSERT_NE(stored->refPositions.Lookup(17), nullptr);
    EXPECT_EQ(*stored->refPositions.Lookup(17), Vec3D(1.0, 2.0, 3.0));
    EXPECT_EQ(stored->refCoordSys, 2);
    EXPECT_TRUE(stored->refComponents == "123");
    EXPECT_TRUE(stored->memberComponents == "456");
    EXPECT_EQ(stored->weight, 0.5);
    EXPECT_EQ(stored->secondNodes.Count(), 3);
    EXPECT_TRUE(stored->flag);
    EXPECT_EQ(*stored->secondNodeMap.Lookup(1), 8);
    EXPECT_EQ(stored->thirdNodes.Count(), 1);
    // Exact comparison is right here: the number is stored and read back without arithmetic, so no
    // rounding can come in.
    EXPECT_EQ(FemModel::GetFloatValue(*stored->values, "alpha"), 1.2e-5);
    EXPECT_NE(stored->values.get(), record.values.get());

    // Replacing it with a new constraint releases all of it.
    Constraint* fresh = model.AddConstraint(3, Constraint::kMpcLinear);
    // Back to the default from 9001: AddConstraint starts from a new record and merges nothing
    // from the old one.
    EXPECT_EQ(fresh->elemNumber, -1);
    EXPECT_EQ(fresh->refPositions.Count(), 0);
    EXPECT_FALSE(fresh->values);
    EXPECT_EQ(model.constraints.Count(), 1);

    model.AddConstraintRecord(3, record);
    // stored still points at the entry under id 3 after two replacements, which holds only because
    // the entry keeps its address. It now reads the record put back on the line before.
    EXPECT_EQ(model.AddConstraintRecord(3, *stored), stored);
    EXPECT_EQ(stored->secondNodeMap.Count(), 1);
}

// ----- Pre-tension sections and native pressures -----

TEST(PreTensionSections, DefaultsAndRecordCopy)
{
    FemModel model;
    PreTensionSection* section = model.AddPreTensionSection(1);
    EXPECT_EQ(section->id, 1);
    EXPECT_TRUE(section->surface.IsEmpty() && section->node.IsEmpty() && section->element.IsEmpty());
    EXPECT_FALSE(section->nodeIsNumber);
    EXPECT_FALSE(section->normalGiven);
    // The zero vector is only the default; normalGiven tells whether a normal was really set.
    EXPECT_EQ(section->normal, Vec3D(0.0, 0.0, 0.0));

    PreTensionSection record;
    record.id = 8;
    record.surface = "bolt_cut";
    record.node = "1234";
    record.element = "e";
    record.nodeIsNumber = true;
    record.normal = Vec3D(0.0, 0.0, 1.0);
    record.normalGiven = true;
    PreTensionSection* stored = model.AddPreTensionSectionRecord(2, record);
    EXPECT_EQ(stored->id, 2);
    EXPECT_TRUE(stored->surface == "bolt_cut");
    EXPECT_TRUE(stored->node == "1234");
    EXPECT_TRUE(stored->element == "e");
    EXPECT_TRUE(stored->nodeIsNumber);
    EXPECT_EQ(stored->normal, Vec3D(0.0, 0.0, 1.0));
    EXPECT_TRUE(stored->normalGiven);
    // Sections 1 and 2 are stored. The record's own id 8 never becomes a key.
    EXPECT_EQ(model.preTensionSections.Count(), 2);

    EXPECT_EQ(model.AddPreTensionSectionRecord(2, *stored), stored);
    EXPECT_TRUE(stored->surface == "bolt_cut");
}

TEST(NativePressures, ListsAreStoredAndCopiedPerLoadStep)
{
    FemModel model;
    FemModel::NativePress press;
    // Checked before any field is set, so these are the struct's own defaults.
    EXPECT_EQ(press.element, 0);
    EXPECT_FALSE(press.flag);
    EXPECT_FALSE(press.uniform);
    press.element = 10;
    press.face = 2;
    press.uniform = true;
    press.loadValues = List<double>{5.0, 5.0, 5.0};
    press.label = "PRES";
    List<FemModel::NativePress> step;
    step.Append(press);
    // The key is the load step, and its value is the whole list of that step's pressures.
    model.nativePressures.Insert(1, step);
    // The reference points into the stored list, so it holds only as long as the table entry is
    // left alone.
    const FemModel::NativePress& stored = (*model.nativePressures.Lookup(1))[0];
    EXPECT_EQ(stored.face, 2);
    EXPECT_EQ(stored.loadValues.Count(), 3);
    EXPECT_TRUE(stored.label == "PRES");
}

}  // namespace
