// The check that a cracked model holds the uncracked model's constraints as they were: a model
// with one of each kind (a coupling on a set-named reference node, a rigid body, an RBE2 and an
// RBE3, an equation, a coupled set, a tie, a contact pair and a shell section on its set), taken
// as the cracked model whole passes, and each fault an insertion could make (a record lost,
// doubled, renumbered, left on a node or set the cracked model lacks) is named.
#include "core/app/insert/carried_constraints.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/app/insert/flaw_insertion.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Each call builds an equal, independent model, so a test can damage one copy and compare it with
// another. Some nodes belong to a single record on purpose: node 2 only to TIED, node 4 only to
// cpdof_set_1, node 7 only to RBE3 711. Removing one of them therefore leads to one constraint,
// while node 100 is shared by several.
FemModel Uncracked()
{
    FemModel model;
    for (int i = 1; i <= 8; ++i) model.AddNode(i, Vec3D(i, 0, 0), 0);
    // Reference nodes are kept apart from the mesh nodes; the check accepts an id found in either
    // container.
    model.AddRefNode(100, Vec3D(0, 0, 10));
    model.GetOrAddNodeSet("RP1")->AddId(100);
    model.GetOrAddNodeSet("TIED")->AddIds(List<int>{1, 2}, false);
    model.GetOrAddNodeSet("cpdof_set_1")->AddIds(List<int>{3, 4}, false);
    // Neither surface needs members here, since couplings, ties and contact pairs are checked by
    // surface name alone. The names must exist in this model, because the check passes over a
    // surface that the uncracked side lacks as well.
    model.AddSurface(1, "TOP", FemModel::Surface::kNodeBased);
    model.AddSurface(2, "SIDE", FemModel::Surface::kNodeBased);
    FemModel::Coupling* coupling = model.AddCoupling(1, "CTOP", FemModel::Coupling::kKinematic);
    coupling->refNode = "RP1";
    coupling->surface = "TOP";
    FemModel::RigidBody* body = model.AddRigidBody(1);
    body->refNode = "RP1";
    body->tieNodeSet = "TIED";
    FemModel::Constraint* rbe2 = model.AddConstraint(1, FemModel::Constraint::kRbe2);
    // The element number is separate from the record's key 1. The check finds the record by key
    // and then compares this number, which is how a renumbered RBE2 is noticed.
    rbe2->elemNumber = 700;
    rbe2->nodes = {100};
    rbe2->secondNodes = {5, 6};
    FemModel::Constraint* rbe3 = model.AddConstraint(2, FemModel::Constraint::kRbe3);
    rbe3->elemNumber = 711;
    rbe3->nodes = {100};
    rbe3->secondNodes = {7, 8};
    FemModel::Equation equation;
    equation.id = 1;
    equation.nodes = {1, 8};
    equation.dofs = {"UX", "UX"};
    equation.coefficients = {1.0, -1.0};
    model.AddEquation(equation);
    // A NASTRAN MPC card of set 500, which keeps its lines.
    FemModel::Equation mpc = equation;
    // The copy needs an id of its own to stand beside equation 1, as the cases remove the two
    // separately. The card set number stored below is what makes its finding read "MPC 500" and
    // not "*EQUATION 2".
    mpc.id = 2;
    FemModel::SetIntValue(mpc.values.Ensure(), "nastran_mpc_sid", 500);
    FemModel::SetStringListValue(mpc.values.Ensure(), "nastran_card_lines", KTools::List<KTools::String>{"MPC,500,1,1,1.,8,1,-1."});
    model.AddEquation(mpc);
    model.AddCoupledNodeSet(1, "cpdof_set_1");
    model.NewTie("TIE-1")->mainSurfaces.Append("TOP");
    model.ties.Lookup("TIE-1")->mateSurfaces.Append("SIDE");
    model.SetContactPair("CP-1", "SIDE", "TOP");
    FemModel::IdSet* skin = model.NewElemSet("SKIN");
    skin->AddId(900);
    // The section refers to its set by id, but the check looks for that set in the cracked model
    // by name. Element 900 is never added as an element; the set only has to be non-empty.
    model.AddSection(3)->elemSet = skin->id;
    return model;
}

TEST(CarriedConstraints, TheWholeModelPassesAndEachFaultIsNamed)
{
    const FemModel uncracked = Uncracked();
    // A model held against itself must give no finding, otherwise the cases below could pass on a
    // false report.
    EXPECT_EQ(KCore::ConstraintsNotCarried(uncracked, uncracked).Count(), 0);

    struct Case {
        const char* fault;
        std::function<void(FemModel&)> make;
        const char* named;  // what the first line names
    };
    const Case cases[] = {
        {"a coupling lost", [](FemModel& m) { m.couplings.Remove(1); }, "coupling CTOP"},
        {"a coupling put over another's id",
         [](FemModel& m) {
             FemModel::Coupling copy = *m.couplings.Lookup(1);
             // The same name now stands under ids 1 and 2. The check counts two holders for each,
             // so the doubling is reported at both ids even though the original record is
             // unchanged.
             m.AddCouplingRecord(2, copy);
         },
         "coupling CTOP: is in the cracked model twice"},
        {"a coupling of another kind",
         [](FemModel& m) { m.couplings.Lookup(1)->kind = FemModel::Coupling::kDistributing; }, "coupling CTOP"},
        {"a reference node gone", [](FemModel& m) { m.refNodes.Remove(100); }, "node 100"},
        {"a reference node's set gone", [](FemModel& m) {
             // The set is found through its name, so its record goes first and the name entry
             // after it.
             m.nodeSets.Remove(m.FindNodeSet("RP1")->id);
             m.nodeSetNames.Remove("RP1");
         },
         "reference node RP1"},
        {"a coupling's surface gone", [](FemModel& m) { m.surfaceNames.Remove("TOP"); }, "surface TOP"},
        {"a rigid body lost", [](FemModel& m) { m.rigidBodies.Remove(1); }, "rigid body on reference node RP1"},
        {"a rigid body's tie nodes gone", [](FemModel& m) { m.nodes.Remove(2); }, "node 2"},
        {"an RBE3 lost", [](FemModel& m) { m.constraints.Remove(2); }, "RBE3 711"},
        {"an RBE2 renumbered", [](FemModel& m) { m.constraints.Lookup(1)->elemNumber = 9983; }, "RBE2 700"},
        {"an RBE3 on a grid gone", [](FemModel& m) { m.nodes.Remove(7); }, "RBE3 711: node 7"},
        {"an equation lost", [](FemModel& m) { m.equations.Remove(1); }, "*EQUATION 1"},
        {"a NASTRAN MPC lost", [](FemModel& m) { m.equations.Remove(2); }, "MPC 500"},
        {"a coupled set lost", [](FemModel& m) { m.coupledNodeSets.Remove(1); }, "CP 1"},
        {"a coupled set's nodes gone", [](FemModel& m) { m.nodes.Remove(4); }, "CP 1: its node set cpdof_set_1 names node 4"},
        {"a tie lost", [](FemModel& m) { m.ties.Remove("TIE-1"); }, "tie TIE-1"},
        {"a contact pair lost", [](FemModel& m) { m.contactPairs.Remove("CP-1"); }, "contact pair CP-1"},
        {"a shell section's set emptied", [](FemModel& m) { m.FindElemSet("SKIN")->Clear(); }, "the element set SKIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A fresh model for each case keeps the faults from adding up.
        FemModel cracked = Uncracked();
        c.make(cracked);
        const List<String> lines = KCore::ConstraintsNotCarried(uncracked, cracked);
        // Stops the test on an empty result, because the failure message below reads the first
        // line.
        ASSERT_GE(lines.Count(), 1);
        bool named = false;
        // The text may be in any of the lines, as one fault can raise several: without node 100,
        // the coupling, the rigid body and both rigid elements are reported.
        for (const String& line : lines) named = named || std::string(line.CStr()).find(c.named) != std::string::npos;
        EXPECT_TRUE(named) << lines[0].CStr();
    }
}

TEST(CarriedConstraints, AFaultStopsTheInsertionNamingItInTheLog)
{
    const FemModel uncracked = Uncracked();
    FemModel cracked = Uncracked();
    cracked.couplings.Remove(1);
    cracked.constraints.Remove(2);
    // Capturing starts before the check runs, since the findings are logged before the exception
    // is thrown.
    KelTest::LogCapture log;
    try {
        KCore::CheckConstraintsCarried(uncracked, cracked);
        ADD_FAILURE() << "no error";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, KCore::kInsertFailed);
        EXPECT_NE(std::string(e.message.CStr()).find("coupling CTOP"), std::string::npos) << e.message.CStr();
        // Two lost records give three findings: the coupling, RBE3 711, and the differing count of
        // constraints. The message quotes the first and counts the other two.
        EXPECT_NE(std::string(e.message.CStr()).find("and 2 more"), std::string::npos) << e.message.CStr();
    }
    // The exception text stops at the first finding, so the log is where the RBE3 is named, once.
    EXPECT_EQ(log.Count("RBE3 711"), 1) << log.Text();
}

}  // namespace
