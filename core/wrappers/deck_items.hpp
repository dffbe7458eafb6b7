#pragma once
// The items beside the loads that a deck written for the analysis must hold as many of as the
// model it was written from, whichever code's words either uses: counted on the model before
// the write and on the deck as its code's reader reads it back, so that a writer that leaves a
// rigid element, a constraint or an element out stops the run instead of solving another
// structure.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// The error of a deck as written that does not hold the model's items (the detail names them).
inline constexpr int kDeckItems = 218;

struct DeckItems {
    enum Kind : int {
        kSolidElements,   ///< tetrahedra, pyramids, wedges and bricks
        kRigidLinks,      ///< RBE2, CERIG, *COUPLING with *KINEMATIC
        kSpreadLinks,     ///< RBE3, *COUPLING with *DISTRIBUTING
        kRigidBodies,     ///< *RIGID BODY
        kMpcs,            ///< *MPC (BEAM, LINEAR, ...)
        kEquations,       ///< one per equation (*EQUATION, MPC, CE) and per coupled pair of a CP set
        kPointMasses,     ///< CONM2, MASS21, MASS elements
        kKindCount,
    };
    int counts[kKindCount] = {};
};

/// The items of `model`.
DeckItems DeckItemsOf(const KTools::FemModel& model);

/// One line per kind of which the deck (`deck`) holds another number than the model
/// (`model`): "3 rigid links (RBE2, CERIG, *COUPLING with *KINEMATIC) in the model, 2 in the deck";
/// empty when they agree.
KTools::List<KTools::String> DeckItemDifferences(const DeckItems& model, const DeckItems& deck);

}  // namespace KCore
