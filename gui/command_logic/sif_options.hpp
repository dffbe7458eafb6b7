#pragma once
// The SIF computation options the GUI offers before it computes SIFs: the defaults derived from
// what the model holds (temperatures, crack-face pressures, contact, initial strains, elastic-
// plastic J data), the starting options of a computation, the carrying of initial-stress inputs
// from one set of options to another, and the message boxes of the core's refusals. Plain
// functions over the core's records, tested without a display.
#include "ktools/base/string.hpp"
#include "records/base/sif_comp_params.hpp"

class CrackGrowth;

namespace KCore {
class KELCore;
}

namespace KelLogic {

/// What the default options are derived from.
struct SifModelFacts {
    int modelState = 0;             ///< the core's state word (KCore::KELCore::ModelStateBit)
    bool hasRefTemp = false;        ///< the model has a reference temperature
    double refTemp = 0.0;
    bool hasInitialStrain = false;  ///< the core holds an ANSYS initial-strain record
    bool hasEpjData = false;        ///< the results hold elastic-plastic J data
};

/// The facts of the core's current model, state word and results.
SifModelFacts SifModelFactsOf(const KCore::KELCore& core);

/// Fills `options` from the facts: pressure terms and their availability from the crack-face
/// pressures, contact and its availability from the contact pressures, thermal terms (and the
/// model's reference temperature when it has one) from the temperatures, the initial-strain
/// flag from the ANSYS record; mid-side displacement correction always, elastic-plastic J with
/// its data flag when the results carry such data. Other fields are left as they are.
void DefaultSifOptions(const SifModelFacts& facts, SifCompParams& options);

/// Copies the initial-stress inputs (the flag only when `withFlag`, then model type, both file
/// names, step, sub-step and scale) from `from` into `to`.
void CopyInitialStress(const SifCompParams& from, SifCompParams& to, bool withFlag);

/// The options a SIF computation starts from: a copy of the core's own options once they have
/// been set (state bit 0x400); otherwise the defaults of the model, with the initial-stress
/// inputs of the core's options when those carry initial stresses.
SifCompParams StartingSifOptions(KCore::KELCore& core);

/// The message box the GUI shows for a core error raised by a SIF computation.
struct SifErrorBox {
    const char* title;  ///< untranslated
    const char* text;   ///< untranslated
};

/// The box of a core error code, or null for a code that is passed on to the caller.
const SifErrorBox* SifErrorBoxOf(int code);

/// Whether the growth history holds a load-step map of step 0 (or earlier): the map the SIF
/// computations of every step read their load steps from.
bool HasStepZeroMap(const CrackGrowth& growth);

}  // namespace KelLogic
