#pragma once
// The kinematic constraints of a model that a writer of one analysis code has no form for: a
// model read from one code's deck and written as another's (an ABAQUS coupling in an ANSYS deck,
// a NASTRAN RBE3 in an ANSYS deck, an ANSYS CP set in a NASTRAN deck). The deck is written without
// them, and each is warned by the deck's own words, so that a model that is no longer the one read
// does not leave without a word.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace DeckConstraints {

/// Which constraint records the writer writes.
struct Forms {
    bool couplings = false;         ///< ABAQUS *COUPLING
    bool rigidBodies = false;       ///< ABAQUS *RIGID BODY
    bool abaqusEquations = false;   ///< ABAQUS *EQUATION
    bool nastranEquations = false;  ///< NASTRAN MPC (equations that keep their card lines)
    bool rigidElements = false;     ///< NASTRAN RBE2 and RBE3
    bool abaqusMpcs = false;        ///< ABAQUS *MPC
    bool cpSets = false;            ///< ANSYS CP
};

/// A rigid element or multi-point constraint record as its deck names it: "RBE2 7", "RBE3 8",
/// "RBAR 901" (an RBAR read as the rigid link it is), "*MPC 4"; the deck's element number when
/// it gave one, else the record's id.
KTools::String RecordWord(const KTools::FemModel::Constraint& record);

/// An equation of the model as its deck names it: a NASTRAN MPC by its set ("MPC 500"), any
/// other by its id in the model ("*EQUATION 3").
KTools::String EquationWord(const KTools::FemModel::Equation& equation, int id);

/// The records of the model the writer with `forms` leaves out, each named as its deck names it
/// ("*COUPLING CONSTRAINT NAME=C1", "*RIGID BODY REF NODE=RP", "*EQUATION 3", "MPC 12",
/// "RBE3 200", "*MPC 4", "CP 7"), in the order of the list above, each kind by ascending id.
KTools::List<KTools::String> WithoutForm(const KTools::FemModel& model, const Forms& forms);

/// Warns each record of WithoutForm: "<record> is not in the written <code> deck: the <code>
/// writer has no form for it".
void WarnWithoutForm(const KTools::FemModel& model, const Forms& forms, const char* code);

}  // namespace DeckConstraints
