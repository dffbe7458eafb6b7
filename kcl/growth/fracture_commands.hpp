#pragma once
// The script commands that compute the fracture parameters of the current cracked model without
// growing it: ComputeSif and ComputeJRings (stress intensity factors, by the chosen method or by
// J over element rings) and ComputeGrowthParams (the growth rates and extensions the computed
// factors give). Each borrows the core and the log stream; the command table owns the commands.
// A failed ComputeSif or ComputeJRings fails its statement (the record stops, the Python call
// raises): what follows would read K or J that is not there. ComputeGrowthParams lets the core
// keep its failures, and the run then ends in ERROR_STATUS.
#include <memory>
#include <ostream>

#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/params/growth_plan_mixin.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/params/sif_comp_params_mixin.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

/// The stress intensity factors of every template front into the last crack step. The group
/// holds no list, so there is nothing to reset.
class PCmdComputeSif : public KclCommand, public SifCompParamsMixin {
public:
    PCmdComputeSif(KCore::KELCore* core, std::ostream* log);
    /// Applies the group, marks the record when the current flaw is a void, and runs the core's
    /// ComputeSif with failures of the computation kept by the core.
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// As ComputeSif, with J computed over rings of elements.
class PCmdComputeJRings : public KclCommand, public SifCompParamsMixin {
public:
    PCmdComputeJRings(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// The growth rates and extensions of the fronts from their factors. The growth parameter
/// record persists from one statement to the next (a growth model built once stays).
class PCmdComputeGrowthParams : public KclCommand,
                                public SifCompParamsMixin,
                                public GrowthParamMixin,
                                public GrowthVariablesMixin {
public:
    PCmdComputeGrowthParams(KCore::KELCore* core, std::ostream* log);
    /// Applies the SIF and growth parameter groups; a growth parameter group that refuses ends
    /// the command without a call. Then the variables, and the core.
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};
