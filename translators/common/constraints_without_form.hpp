#pragma once
// The kinematic constraints of a model that a writer of one analysis code has no form for: a
// model read from one code's deck and written as another's (an ABAQUS coupling in an ANSYS deck,
// a NASTRAN RBE3 in an ANSYS deck, an ANSYS CP set in a NASTRAN deck). The deck is written without
// them, and each is warned by the deck's own words, so that a model that is no longer the one read
// does not leave without a word.
#include <functional>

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
    /// The connections the writer writes: a contact pair, a tie, an element outside the solid
    /// table (a connector, a spring, a contact element), each as the writer decides; an empty
    /// function writes none. Pre-tension sections are written by no writer that takes these.
    std::function<bool(const KTools::FemModel::ContactPair&)> writesPair;
    std::function<bool(const KTools::FemModel::Tie&)> writesTie;
    std::function<bool(const KTools::FemModel::Elem&)> writesOtherElement;
};

/// A rigid element or multi-point constraint record as its deck names it: "RBE2 7", "RBE3 8",
/// "RBAR 901" (an RBAR read as the rigid link it is), "*MPC 4"; the deck's element number when
/// it gave one, else the record's id.
KTools::String RecordWord(const KTools::FemModel::Constraint& record);

/// An equation of the model as its deck names it: a NASTRAN MPC by its set ("MPC 500"), any
/// other by its id in the model ("*EQUATION 3").
KTools::String EquationWord(const KTools::FemModel::Equation& equation, int id);

/// A contact pair as its deck names it: "BCTSET 5" (NASTRAN), "*CONTACT PAIR MAIN, MATE"
/// (ABAQUS, by its surfaces).
KTools::String PairWord(const KTools::FemModel::ContactPair& pair);

/// A tie as its deck names it: "BGSET 7", "CYCSET 2" (NASTRAN), "*TIE NAME=T1" (ABAQUS).
KTools::String TieWord(const KTools::FemModel::Tie& tie);

/// The name of an ANSYS element type number ("CONTA174", "PRETS179"); "element type N" for
/// one this system does not know.
KTools::String AnsysElementName(int type);

/// An element outside the solid table as its deck names it: "CONN3D2 9" (its ABAQUS type),
/// "CELAS2 4" (its NASTRAN card), "PRETS179 8001" (its ANSYS type), else "element 9".
KTools::String OtherElementWord(const KTools::FemModel::Elem& elem);

/// The records of the model the writer with `forms` leaves out, each named as its deck names it
/// ("*COUPLING CONSTRAINT NAME=C1", "*RIGID BODY REF NODE=RP", "*EQUATION 3", "MPC 12",
/// "RBE3 200", "*MPC 4", "CP 7", then the connections: "*CONTACT PAIR A, B", "*TIE NAME=T1",
/// "*PRE-TENSION SECTION SURFACE=CUT", "CONN3D2 9"), in the order of the list above, each kind by
/// ascending id or name. The connections the system makes itself for a run (the crack faces',
/// a global/local coupling's) are the writer's own business and not listed.
KTools::List<KTools::String> WithoutForm(const KTools::FemModel& model, const Forms& forms);

/// Warns each record of WithoutForm: "<record> is not in the written <code> deck: the <code>
/// writer has no form for it".
void WarnWithoutForm(const KTools::FemModel& model, const Forms& forms, const char* code);

}  // namespace DeckConstraints
