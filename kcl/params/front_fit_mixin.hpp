#pragma once
// The parameter group of the growth commands that fit new crack fronts. Every fitting value is
// a list with one entry per front, since each front of a cracked model may be fitted its own
// way; Apply completes the lists from the core's "FitFrontParameters." configuration variables
// into one fit-data entry per front. The group is the table's argument record, embedded by value
// in its command; the core handed to Apply is borrowed for the call.
#include <ostream>

#include "core/params/front_fit_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/history/fit_front_params.hpp"

namespace KCore {
class KELCore;
}

class FitFrontParamMixin : public KParams::FitFrontArgs {
public:
    /// Appends the table's ten descriptors, in its order.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// Appends one entry per front to `fits`: as many fronts as the longest of the smoothing,
    /// order, discard, extrapolation, ratio and retain lists (at least one), each value missing
    /// from its list taken from the core's configuration variables. An inner discard or
    /// extrapolation list gives the first end its first value and the second end its second;
    /// an end without a value takes the configured default. The partial-fit values are kept
    /// but not passed on. An unknown smoothing word raises KTools::ExceptBase 125 with the
    /// word, and nothing is appended.
    void Apply(const KCore::KELCore& core, KTools::List<FitFrontParams::FitData>& fits) const;
    /// Empties the nine lists (the auto-adjust flag is rewritten by every statement).
    void Clear();
    /// The lists as given and the auto-adjust flag, one line each; the partial-fit values not.
    void Echo(std::ostream& out) const;

};
