#pragma once
// The parameter group of the commands that need the crack growth parameters of an analysis. It
// carries the whole GrowthParams record across the command language: the growth type and units,
// the equivalent stress intensity, closure and retardation, the kink-angle rule, the load
// schedule, the load-step map and the growth-rate models, or a growth-rate model built from a
// few keywords and constants. The complex parts of the record travel as text lines in the form
// of the record's own section, so that a session record can carry them. The group is embedded
// by value in its command; Apply borrows the core only for the call.
#include <ostream>

#include "core/params/crack_growth_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/growth/growth_params.hpp"

namespace KCore {
class KELCore;
}

class GrowthParamMixin : public KParams::GrowthParamArgs {
public:
    /// Appends the table's 45 descriptors, in its order.
    void AddParams(KclDirective& command);
    /// Binds every name; the record's plain values bind straight to the record. A command that
    /// also holds GrowthVariablesMixin binds the two constant step names of the step table again
    /// afterwards, so that those two reach the growth variables.
    void BindParams(KclCommand& command);
    /// The record to its defaults; the texts (not the extension type, pairing algorithm and
    /// pairing metric), the lists, the two SERR flags and the three reals emptied.
    void Clear();
    /// Builds the record from the values. An unreadable load schedule file (status 2), a format
    /// error in it (status 1) and too few growth-model constants (status 3) write their error box
    /// to `log` and end the process through ExitWithStatus; format errors inside the text-line
    /// lists leave as the readers' exceptions. Answers true.
    bool Apply(KCore::KELCore& core, std::ostream* log, KclCommand& command);
    /// The lines after the command's header, as the values were supplied.
    void Echo(std::ostream& out) const;

private:
    /// Warns once when a growth-rate model states units of its own that cannot be converted,
    /// the units of the FE model being unknown.
    void WarnUnconvertedRates() const;
    /// Step 17 of Apply: the growth-rate model made from the keywords and constants.
    void BuildModelFromKeywords(KCore::KELCore& core, std::ostream* log);
    /// Step 16 of Apply: the load schedule read from the mission file.
    void ReadLoadScheduleFile(KCore::KELCore& core, std::ostream* log);

    const CrackGrowthRate* builtModel_ = nullptr;  ///< the model this statement's keywords built; into record
    /// A word of fcg_model_flags outside its words where this statement's keywords named no
    /// equation, so that no model was built; empty otherwise.
    KTools::String misspeltEquation_;
};
