#include "records/history/fit_front_params.hpp"

#include <algorithm>

#include "ktools/base/except.hpp"

namespace {

// The order is that of the stored table: "CUBIC_SPLINE" stands before "MOVING_POLY".
constexpr KTools::WordCode kSmoothingMethods[] = {
    {FitFrontParams::KINK_EXTEN_POLY, "KINK_EXTEN_POLY"}, {FitFrontParams::FIXED_ORDER_POLY, "FIXED_ORDER_POLY"},
    {FitFrontParams::MULTIPLE_POLY, "MULTIPLE_POLY"},     {FitFrontParams::CUBIC_SPLINE, "CUBIC_SPLINE"},
    {FitFrontParams::MOVING_POLY, "MOVING_POLY"},         {FitFrontParams::NOFIT_EXTRAP, "NOFIT_EXTRAP"},
    {FitFrontParams::NOFIT_NOEXTRAP, "NOFIT_NOEXTRAP"},   {FitFrontParams::HERMITIAN, "HERMITIAN"},
};

constexpr int kUnknownFitTypeCode = 125;

template <typename T>
T ValueOr(const KTools::List<T>& values, int i, const T& fallback)
{
    return i < values.Count() ? values[i] : fallback;
}

}  // namespace

const KTools::WordTable FitFrontParams::kSmoothingMethodWords{kSmoothingMethods};

int FitFrontParams::SmoothingCode(const KTools::String& name)
{
    const KTools::WordCode* entry = kSmoothingMethodWords.Find(name);
    if (entry != nullptr) return entry->code;
    throw KTools::ExceptBase(kUnknownFitTypeCode, name);
}

const char* FitFrontParams::SmoothingCodeName(int code)
{
    for (int i = 0; i < kSmoothingMethodWords.Count(); ++i)
        if (kSmoothingMethodWords[i].code == code) return kSmoothingMethodWords[i].word;
    return nullptr;
}

KTools::List<FitFrontParams::FitData> FitFrontParams::BuildFitDataList(const ScriptValues& values,
                                                                      const Defaults& defaults)
{
    int count = 1;
    count = std::max(count, values.smoothingMethods.Count());
    count = std::max(count, values.polynomialOrders.Count());
    count = std::max(count, values.discards.Count());
    count = std::max(count, values.extrapolates.Count());
    count = std::max(count, values.multPolyRatios.Count());
    count = std::max(count, values.retainAllNodes.Count());
    const bool autoAdjust = values.autoAdjustFit.Count() > 0 ? values.autoAdjustFit[0] : defaults.autoAdjust;

    KTools::List<FitData> out;
    for (int i = 0; i < count; ++i) {
        FitData data;
        data.fitType = i < values.smoothingMethods.Count() ? SmoothingCode(values.smoothingMethods[i])
                                                           : defaults.smoothType;
        data.polyOrder = ValueOr(values.polynomialOrders, i, defaults.polyOrder);
        data.discardStart = defaults.discard;
        data.discardEnd = defaults.discard;
        if (i < values.discards.Count()) {
            const KTools::List<int>& pair = values.discards[i];
            if (pair.Count() > 0) data.discardStart = pair[0];
            if (pair.Count() > 1) data.discardEnd = pair[1];
        }
        data.extrapolateStart = defaults.extrapolate;
        data.extrapolateEnd = defaults.extrapolate;
        if (i < values.extrapolates.Count()) {
            const KTools::List<double>& pair = values.extrapolates[i];
            if (pair.Count() > 0) data.extrapolateStart = pair[0];
            if (pair.Count() > 1) data.extrapolateEnd = pair[1];
        }
        data.multPolyRatio = ValueOr(values.multPolyRatios, i, defaults.multPolyRatio);
        data.mvPolyRange = ValueOr(values.mvPolyRanges, i, defaults.mvPolyRange);
        data.retainAllNodes = ValueOr(values.retainAllNodes, i, defaults.retain);
        data.autoAdjustFit = autoAdjust;
        data.isPartialFit = ValueOr(values.partialFits, i, false);
        data.partialExtensionTol = ValueOr(values.partialExtensionTols, i, 0.0);
        out.Append(data);
    }
    return out;
}

bool SetFitExtrapolation(KTools::List<FitFrontParams::FitData>& fits, int index, double start, double end)
{
    const int at = index < 0 ? fits.Count() + index : index;
    if (at < 0 || at >= fits.Count()) return false;
    fits[at].extrapolateStart = start;
    fits[at].extrapolateEnd = end;
    return true;
}

FitFrontParams::FitData ResetFitData()
{
    FitFrontParams::FitData fit;
    fit.fitType = FitFrontParams::FIXED_ORDER_POLY;
    fit.polyOrder = 3;
    fit.discardStart = 1;
    fit.discardEnd = 1;
    fit.extrapolateStart = 3.0;
    fit.extrapolateEnd = 3.0;
    fit.multPolyRatio = 5;
    fit.mvPolyRange = 15;
    fit.retainAllNodes = false;
    fit.autoAdjustFit = true;
    fit.isPartialFit = false;
    fit.partialExtensionTol = 0.0;
    return fit;
}
