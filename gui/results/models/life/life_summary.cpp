/*
 * Runs the step integration through a callback and turns its code or exception into boxes, flags
 * and summary text. RunLifeIntegration sorts out the failures, then SumLife adds up the records
 * and LifeSummaryText words the totals, ending with StopReasonLine. The records list must be the
 * one the callback fills, since it is read only after the callback has come back. NoLifeSummary
 * words the case without a life and shares no state with the rest.
 */
#include "gui/results/models/life/life_summary.hpp"

#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "fracture/growth/point_integrator.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::String;

namespace {

constexpr double kIntegerLimit = 2e8;  // totals from here on are shown as reals

// The attribute has the compiler check the arguments against the format, and stands on a
// declaration because GCC does not accept it here on a definition. Text beyond 511 characters is
// cut.
String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
String Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return String(buffer);
}

}  // namespace

// Works on the printed text, so the lowest 64-bit value needs no negation. A separator goes in
// wherever the digits still to be written are a multiple of three: for -1234 the sign is copied
// first, count is 4, and at i = 1 three digits remain, giving -1,234.
String GroupDigits(std::int64_t n, char separator)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRId64, n);
    std::string text(digits);
    const std::size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::string out;
    const std::size_t count = text.size() - first;
    out.append(text, 0, first);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out.push_back(separator);
        out.push_back(text[first + i]);
    }
    return String(out.c_str());
}

String StopReasonLine(int code)
{
    switch (code) {
    case StopCode::FULL_SCHED: return "    The full load schedule has been considered\n";
    case StopCode::K_CRITICAL: return "    max K >= critical K\n";
    case StopCode::THRESHOLD: return "    DK <= threshold DK\n";
    case StopCode::MAX_DEPTH: return "    The maximum crack depth has been reached\n";
    case kLifeUserCancelled: return "    The user canceled the integration process\n";
    default: return "    all available crack steps considered\n";
    }
}

LifeTotals SumLife(const KTools::List<IntegrationData>& records)
{
    LifeTotals t;
    for (int i = 0; i < records.Count(); ++i) {
        t.cycles += static_cast<double>(records[i].stepCycles);
        t.time += records[i].stepTime;
        t.passes += static_cast<double>(records[i].passes);
    }
    return t;
}

// Picks one of three layouts: nothing integrated, time with optional cycles, or cycles without
// time. Only the last groups digits, so 2000 cycles read 2000 beside a time and 2,000 without one.
String LifeSummaryText(const KTools::List<IntegrationData>& records, const LifeSummaryInput& input)
{
    const LifeTotals t = SumLife(records);
    const double C = std::ceil(t.cycles), P = std::ceil(t.passes);
    const char* passName = input.passUnitName.c_str();
    String text;
    // This text has no line break of its own, so the one added after the branches only ends it.
    // The other layouts end in a break and get a blank line there.
    if (t.time <= 0.0 && t.cycles <= 0.0) {
        text += "Zero cycles; Zero time";
    } else if (t.time > 0.0) {
        if (t.cycles > 0.0) {
            // %g keeps six significant digits, so counts below the limit use an integer format to
            // stay exact: 199999999 prints in full, 200000000 as 2e+08.
            if (C < kIntegerLimit)
                text += Format("Total load cycles : %lld   Total time : %g %s\n", static_cast<long long>(C), t.time,
                               input.timeLabel.c_str());
            else
                text += Format("Total load cycles : %g   Total time : %g %s\n", C, t.time, input.timeLabel.c_str());
        } else {
            text += Format("Total time : %g %s\n", t.time, input.timeLabel.c_str());
        }
        if (P < kIntegerLimit)
            text += Format("Total %s : %lld\n", passName, static_cast<long long>(P));
        else
            text += Format("Total %s : %g\n", passName, t.passes);
    } else {
        if (C < kIntegerLimit)
            text += Format("Total %s : %s\n", "Load Cycles", GroupDigits(static_cast<std::int64_t>(C)).c_str());
        else
            text += Format("Total %s : %g\n", "Load Cycles", C);
        if (P < kIntegerLimit)
            text += Format("Total %s : %s\n", passName, GroupDigits(static_cast<std::int64_t>(P)).c_str());
        else
            text += Format("Total %s : %g\n", passName, P);
    }
    text += "\n";
    text += "Integration was Stopped Because:\n";
    text += StopReasonLine(input.resultCode);
    if (input.resultCode == StopCode::THRESHOLD && input.accelerated)
        text +=
            "    Note: computed actual threshold cycles\n    and/or times may not be accurate with\n"
            "    the accelerated counting option turned on.\n";
    return text;
}

KTools::String NoLifeSummary(bool haveHistory, bool paramsComplete, const KTools::String& lastBoxText)
{
    KTools::String reason;
    // The order sets the priority: a box text wins over a missing history, and that over
    // incomplete parameters. If none applies, reason stays empty and the colon is dropped.
    if (!lastBoxText.IsEmpty()) reason = KTools::Translate(lastBoxText.CStr());
    else if (!haveHistory) reason = KTools::Translate("Read SIF Data to compute a life.");
    else if (!paramsComplete) reason = KTools::Translate("Set or read the parameters first.");
    KTools::String text = KTools::Translate("Not able to compute life");
    if (!reason.IsEmpty()) text += KTools::String(":\n") + reason;
    return text + "\n";
}

LifeRunOutcome RunLifeIntegration(const std::function<int()>& integrate, const KTools::List<IntegrationData>& records,
                                  LifeSummaryInput input)
{
    LifeRunOutcome out;
    int code = 0;
    // Handlers are tried in order, so the specific types stand before std::exception. Those that
    // return leave writeSummary false and plottedQuantity at -1, so the outcome asks for nothing
    // but its box.
    try {
        code = integrate();
    } catch (const GrowthModel::GrowthModelError&) {
        out.boxes.Append({LifeBox::Error, "Growth Model Error", "An error occurred executing the crack growth model"});
        return out;
    } catch (const GrowthModel::UserModelError&) {
        out.boxes.Append({LifeBox::Error, "User Growth Error",
                          "An error occurred executing the user supplied python\ncrack growth model"});
        return out;
    } catch (const StepIntegrator::MissingData&) {
        // A growth step without the point data the integrator needs: reported like a failing
        // growth model, so the program goes on with the state it had.
        out.boxes.Append({LifeBox::Error, "Crack Growth Error",
                          "The life cannot be integrated because a crack growth step\nlacks the crack front "
                          "point data it needs."});
        return out;
    } catch (const StepIntegrator::UserCancel&) {
        // A cancel goes on below like a normal end, so the records gathered so far are still
        // totalled.
        code = kLifeUserCancelled;
    } catch (const std::exception& error) {
        // Anything else the evaluation throws (a temperature analysis that cannot be read) ends
        // the run the same way instead of escaping into the toolkit's event loop.
        out.boxes.Append({LifeBox::Error, "Crack Growth Error", error.what()});
        return out;
    }
    out.resultCode = code;
    if (code == StopCode::ONE_CYCLE || code == StopCode::NUMERICAL_FAILURE) {
        out.boxes.Append({LifeBox::Error, "Crack Growth Error",
                          code == StopCode::ONE_CYCLE
                              ? "No fatigue life computed because there is only one\nload cycle specified in the load "
                                "schedule.\nPossibly the event repeat count is set to 1!"
                              : "Numerical overflow or underflow occurred during life\ncomputations.  There is "
                                "possibly a problem with the\ncrack growth rate parameters, the stress intensity\n"
                                "factors, or a missmatch in units."});
        // With summary still empty, this clears the old text, while lifeComputed stays false.
        out.writeSummary = true;
        return out;
    }
    // Index -1 is the last record, hence the check on Count first. The box only informs; the life
    // still counts as computed.
    if (code == StopCode::THRESHOLD && records.Count() > 0 && records[-1].stepCycles == 0)
        out.boxes.Append(
            {LifeBox::Information, "Below Threshold", "No crack growth because all SIF ranges\nare below threshold."});
    out.lifeComputed = true;
    const LifeTotals t = SumLife(records);
    out.plottedQuantity = (records.Count() > 0 && t.time > 0.0 && t.cycles == 0.0) ? 2 : 0;
    input.resultCode = code;
    out.summary = LifeSummaryText(records, input);
    out.writeSummary = true;
    return out;
}
