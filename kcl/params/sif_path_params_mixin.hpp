#pragma once
// The parameter groups of a SIF path across the successive fronts of a growth history: the
// path-writing commands' SifPathParamMixin (a SifPathParams record) and SifHistory's
// SifHistParamMixin (a SifHistParams record). Both keep the path type and start type as the
// words given; the two records number their start types differently.
#include <climits>
#include <ostream>

#include "kcl/language/kcl_command.hpp"
#include "ktools/base/string.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

class SifPathParamMixin {
public:
    /// Appends the 21 descriptors, "front_index" to "start_length", each defaulting to the
    /// record's value when the group is made.
    void AddParams(KclDirective& command);
    /// "front_index" and "start_front" both name the start front; "start_front" wins when a
    /// statement gives both.
    void BindParams(KclCommand& command);
    /// The two words into the record's codes ("CONST_N" 0, "CLOSEST" 1, "PLANE" 2; "NONE" 0,
    /// "POINT" 1, "LENGTH" 2); any other non-empty word gives 0, an empty one keeps the code.
    /// Also settles the start front from its two names.
    void Apply();
    /// The record back to its defaults (the path commands' reset).
    void Clear();
    void Echo(std::ostream& out) const;
    /// The start front the statement gives: "start_front" when given, else "front_index" when
    /// given, else the built default.
    int StartFront() const;

    KTools::String pathType;
    KTools::String startType;
    SifPathParams record;  ///< what the core receives

private:
    // The two names of the start front write one field each, with a default no statement can
    // give, so that the one a statement names is known: every statement writes every
    // descriptor, so one shared field would always end at the later name's default.
    int frontIndex_ = INT_MIN;
    int startFront_ = INT_MIN;
};

class SifHistParamMixin {
public:
    /// Appends the 18 descriptors, "path_type" to "start_front".
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    void Echo(std::ostream& out) const;

    KTools::String pathType;
    KTools::String startType;
    SifHistParams record;  ///< what the core receives once SifHistory has coded the two words
};
