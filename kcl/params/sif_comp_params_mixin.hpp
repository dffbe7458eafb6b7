#pragma once
// The parameter group of the commands that compute or write stress intensity factors: the SIF
// method, the thermal, pressure and crack-face contact terms, large rotations, initial stress
// and strain. The bound fields live here and in the SifCompParams record that the command hands
// to the core; Apply turns the method and initial-stress words into the record's codes.
#include <ostream>

#include "core/params/sif_comp_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/string.hpp"
#include "records/base/sif_comp_params.hpp"

namespace KCore {
class KELCore;
}  // namespace KCore

/// A SIF method word the method table lacks: the record's format error, placed by the playback.
class SifMethodWordError : public SifCompParams::FormatException, public KclUnknownWord {
public:
    using KclUnknownWord::KclUnknownWord;
};

class SifCompParamsMixin : public KParams::SifCompArgs {
public:
    /// Appends the 18 descriptors of the table, in its order.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The method code, the initial-stress fields when a stress file is given, the derived
    /// flags. An unknown method throws SifCompParams::FormatException whose reason is
    /// "<keyword>: <word>"; an unknown initial model type KTools::ExceptBase 104.
    void Apply();
    /// Apply, then the defaults that depend on the model: do_press_terms not given in the call
    /// is on when the core's model carries crack-face tractions (without their terms the
    /// M-integral, the crack closure and J leave the faces' load out of K), off otherwise.
    void Apply(const KclCommand& command, const KCore::KELCore& core);
    /// The lines after the command's header, one a value; most only when set.
    void Echo(std::ostream& out) const;
};
