#pragma once
// The parameter groups of a SIF path across the successive fronts of a growth history: the
// path-writing commands' SifPathParamMixin (a SifPathParams record) and SifHistory's
// SifHistParamMixin (a SifHistParams record). Both keep the path type and start type as the
// words given; the two records number their start types differently.
#include <climits>
#include <ostream>

#include "core/params/sif_path_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/string.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

class SifPathParamMixin : public KParams::SifPathArgs {
public:
    /// Appends the 21 descriptors of the path table, in its order, each defaulting to the
    /// group's value when the group is made.
    void AddParams(KclDirective& command);
    /// The start front has two spellings, each with a field of its own (frontIndex, startFront);
    /// startFront wins when a statement gives both.
    void BindParams(KclCommand& command);
    /// The two words into the record's codes ("CONST_N" 0, "CLOSEST" 1, "PLANE" 2; "NONE" 0,
    /// "POINT" 1, "LENGTH" 2); any other non-empty word gives 0, an empty one keeps the code.
    /// Also settles the start front from its two names.
    void Apply();
    /// The record back to its defaults (the path commands' reset).
    void Clear();
    void Echo(std::ostream& out) const;
    /// The start front the statement gives: startFront when given, else frontIndex when given,
    /// else the built default.
    int StartFront() const;
};

class SifHistParamMixin : public KParams::SifHistArgs {
public:
    /// Appends the 18 descriptors of the history table, in its order.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    void Echo(std::ostream& out) const;
};
