// The constraints a writer of one code leaves out of its deck, named as the decks name them: a
// model holding one record of every kind, against the forms of each writer.
#include "translators/common/constraints_without_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::FemModel;

// One of each: a coupling, a rigid body, an ABAQUS equation and a NASTRAN MPC of set 12, an RBE3
// with its card's number, an *MPC and a CP set.
FemModel EveryKind()
{
    FemModel model;
    model.AddCoupling(1, "PIN", FemModel::Coupling::kDistributing);
    model.AddRigidBody(1)->refNode = "RP-1";
    FemModel::Equation abaqus;
    abaqus.id = 3;
    model.equations.Insert(3, abaqus);
    FemModel::Equation nastran;
    nastran.id = 4;
    FemModel::SetIntValue(nastran.values.Ensure(), "nastran_mpc_sid", 12);
    FemModel::SetStringListValue(nastran.values.Ensure(), "nastran_card_lines", {"MPC,12,1,1,1.,2,1,-1."});
    model.equations.Insert(4, nastran);
    model.AddConstraint(5, FemModel::Constraint::kRbe3)->elemNumber = 200;
    model.AddConstraint(6, FemModel::Constraint::kMpcBeam);
    model.AddCoupledNodeSet(7, "CPSET");
    return model;
}

std::vector<std::string> Texts(const KTools::List<KTools::String>& items)
{
    std::vector<std::string> out;
    for (const KTools::String& item : items) out.emplace_back(item.CStr());
    return out;
}

TEST(ConstraintsWithoutForm, EachWriterNamesWhatItLeavesOut)
{
    const FemModel model = EveryKind();
    DeckConstraints::Forms ansys;
    ansys.cpSets = true;
    DeckConstraints::Forms nastran;
    nastran.nastranEquations = true;
    nastran.rigidElements = true;
    DeckConstraints::Forms everything;
    everything.couplings = everything.rigidBodies = everything.abaqusEquations = everything.nastranEquations = true;
    everything.rigidElements = everything.abaqusMpcs = everything.cpSets = true;
    EXPECT_EQ(Texts(DeckConstraints::WithoutForm(model, ansys)),
              (std::vector<std::string>{"*COUPLING CONSTRAINT NAME=PIN", "*RIGID BODY REF NODE=RP-1", "*EQUATION 3",
                                        "MPC 12", "RBE3 200", "*MPC 6"}));
    EXPECT_EQ(Texts(DeckConstraints::WithoutForm(model, nastran)),
              (std::vector<std::string>{"*COUPLING CONSTRAINT NAME=PIN", "*RIGID BODY REF NODE=RP-1", "*EQUATION 3",
                                        "*MPC 6", "CP 7"}));
    EXPECT_TRUE(DeckConstraints::WithoutForm(model, everything).Count() == 0);
    EXPECT_TRUE(DeckConstraints::WithoutForm(FemModel(), DeckConstraints::Forms{}).Count() == 0);

    KelTest::LogCapture log;
    DeckConstraints::WarnWithoutForm(model, nastran, "NASTRAN");
    EXPECT_EQ(log.LinesEndingIn("WARNING : ", "the NASTRAN writer has no form for it"), 5) << log.Text();
    EXPECT_NE(log.Text().find("CP 7 is not in the written NASTRAN deck"), std::string::npos) << log.Text();
}

}  // namespace
