#pragma once
// The fatigue life dialog's run of the step integrator, free of any toolkit: the integration with
// its failures turned into boxes to show, and the summary text of totals and stop reason.
#include <cstdint>
#include <functional>

#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// The dialog's own result code for a run the user cancelled.
constexpr int kLifeUserCancelled = 4112;

/// The decimal text of `n` with `separator` between groups of three digits from the right.
KTools::String GroupDigits(std::int64_t n, char separator = ',');

/// The line under "Integration was Stopped Because:" for a result code.
KTools::String StopReasonLine(int code);

/// What the summary needs besides the records.
struct LifeSummaryInput {
    int resultCode = 0;
    KTools::String timeLabel;     ///< "(sec)" ... or empty
    KTools::String passUnitName;  ///< "Passes", "Flights" ...
    bool accelerated = false;     ///< the accelerated counting option
};

/// Totals of a run, as doubles.
struct LifeTotals {
    double cycles = 0.0, time = 0.0, passes = 0.0;
};
LifeTotals SumLife(const KTools::List<IntegrationData>& records);

/// The summary text box's text after a run that produced a life (all codes but 4097 and 4098).
KTools::String LifeSummaryText(const KTools::List<IntegrationData>& records, const LifeSummaryInput& input);

/// A box the run asks to show, already in the user's words (untranslated keys).
struct LifeBox {
    enum Kind { Error, Information };
    Kind kind = Error;
    KTools::String title;
    KTools::String text;
};

/// What one integration left: the boxes to show in order, whether it produced a life, the
/// summary (only when `writeSummary`), and the plotted quantity it asks for (-1: leave it).
struct LifeRunOutcome {
    int resultCode = 0;
    KTools::List<LifeBox> boxes;
    bool lifeComputed = false;
    bool writeSummary = false;  ///< replace the summary by `summary` (empty for codes 4097, 4098)
    KTools::String summary;
    int plottedQuantity = -1;
};

/// The summary text box's text when no life was computed, so that the window says why instead of
/// standing empty: "Not able to compute life" and the reason, the text of the last box shown on
/// the way when there was one, else what the dialog still lacks (a growth history, complete
/// parameters). Translated.
KTools::String NoLifeSummary(bool haveHistory, bool paramsComplete, const KTools::String& lastBoxText);

/// Runs `integrate` (the integrator over the dialog's context, answering its code) and turns its
/// code or exception into the outcome: growth-model failures and a step lacking its point data
/// give an error box and keep the summary; a cancel is a result with code 4112.
LifeRunOutcome RunLifeIntegration(const std::function<int()>& integrate, const KTools::List<IntegrationData>& records,
                                  LifeSummaryInput input);
