#pragma once
// The quantities a contour plot colours a crack's swept surface by, the value range of one
// crack and of all shown cracks, and the contour levels and legend labels of the common colour
// scale (plain, "nice", bounded by thresholds or centred on a value with a band of its own).
#include <memory>
#include <utility>
#include "ktools/base/list.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"

namespace Viewer {

/// A value source over one crack's data: the value of point `point` of step `step`, or
/// CrackPost::kNoValue when the data has none there.
class CrackPost::ContValue {
public:
    virtual ~ContValue() = default;
    virtual double Value(int step, int point) const;
};

/// kMaxEquiv of the point.
class CrackPost::KequivValue : public CrackPost::ContValue {
public:
    explicit KequivValue(const KTools::List<KTools::List<FrontPt>>* points) : pts(points) {}
    double Value(int step, int point) const override;

protected:
    const KTools::List<KTools::List<FrontPt>>* pts;
};

/// kMaxEquiv / toughness.
class CrackPost::KequivNormValue : public CrackPost::ContValue {
public:
    KequivNormValue(const KTools::List<KTools::List<FrontPt>>* points, double divisor) : pts(points), toughness(divisor) {}
    double Value(int step, int point) const override;

private:
    const KTools::List<KTools::List<FrontPt>>* pts;
    double toughness;
};

/// 100 x hcfFraction: the percentage of the growth due to high-cycle loading.
class CrackPost::GrowthTypeValue : public CrackPost::ContValue {
public:
    explicit GrowthTypeValue(const KTools::List<KTools::List<FrontPt>>* points) : pts(points) {}
    double Value(int step, int point) const override;

private:
    const KTools::List<KTools::List<FrontPt>>* pts;
};

/// The step's flight count / designLife.
class CrackPost::LifeNormValue : public CrackPost::ContValue {
public:
    LifeNormValue(const KTools::List<std::int64_t>* flights, double divisor) : missions(flights), designLife(divisor) {}
    double Value(int step, int point) const override;

private:
    const KTools::List<std::int64_t>* missions;
    double designLife;
};

/// 0 at step 0, else the step's flight count.
class CrackPost::NumPassValue : public CrackPost::ContValue {
public:
    explicit NumPassValue(const KTools::List<std::int64_t>* flights) : missions(flights) {}
    double Value(int step, int point) const override;

private:
    const KTools::List<std::int64_t>* missions;
};

/// The step index.
class CrackPost::StepNumValue : public CrackPost::ContValue {
public:
    double Value(int step, int point) const override;
};

/// The point's extension per flight of its step.
class CrackPost::ExtRateValue : public CrackPost::ContValue {
public:
    ExtRateValue(const KTools::List<KTools::List<FrontPt>>* points, const KTools::List<std::int64_t>* flights)
        : pts(points), missions(flights)
    {
    }
    double Value(int step, int point) const override;

private:
    const KTools::List<KTools::List<FrontPt>>* pts;
    const KTools::List<std::int64_t>* missions;
};

/// lcfRatio of the point's most damaging pairs.
class CrackPost::LcfRatioValue : public CrackPost::ContValue {
public:
    explicit LcfRatioValue(const KTools::List<KTools::List<DamagingPairs>>* list) : pairs(list) {}
    double Value(int step, int point) const override;

private:
    const KTools::List<KTools::List<DamagingPairs>>* pairs;
};

/// hcfRatio of the point's most damaging pairs.
class CrackPost::HcfRatioValue : public CrackPost::ContValue {
public:
    explicit HcfRatioValue(const KTools::List<KTools::List<DamagingPairs>>* list) : pairs(list) {}
    double Value(int step, int point) const override;

private:
    const KTools::List<KTools::List<DamagingPairs>>* pairs;
};

/// The value source of plot quantity `code` (1, 2, 3, 4, 7, 8, 9, 11, 12) over `crack`'s lists;
/// the base source (every value 0) for any other code. It must not outlive the crack.
std::unique_ptr<CrackPost::ContValue> MakeContValue(const CrackPost& crack, int code);
/// Quantities 4, 7 and 9 take their colours in the opposite order to `reverse_scales`.
bool QuantityReversed(int code);

/// The range over the shown cracks: the first shown crack's, widened by every other shown
/// crack that has values. Both kNoValue when no shown crack has a value.
std::pair<double, double> CommonValueRange(const KTools::List<CrackPost>& cracks, int code);

/// Whether a range has no spread: its ends differ by no more than 1e-12 of the larger magnitude
/// (both 0 included). A relative test: growth rates per flight are tiny but far from equal.
bool RangeWithoutSpread(std::pair<double, double> range);
/// Whether a contour plot of `code` over the common range `range` has nothing to show, and its
/// legend says "no data": no shown crack has a value, a threshold ratio (11, 12) stored as 0
/// everywhere (no threshold range), or values without spread on a scale that no pair of
/// thresholds fixes: its legend would be a column of one value (flight counts all 0, say).
/// `thresholds` are those of the plot (PlotThresholds).
bool ContourHasNoData(int code, std::pair<double, double> range, const ContourThresholds& thresholds);

/// The thresholds a plot of `code` uses: percent HCF growth (3) always runs over 0 .. 100 with
/// grey outside; every other quantity uses the user's. The user's record is never changed.
ContourThresholds PlotThresholds(int code, const ContourThresholds& user);

/// The nice scale over min .. max in `intervals` steps: low, high and step receive the best
/// candidate; the score is above -1000 on success (the outputs are untouched otherwise).
double FindNiceLevels(double min, double max, int intervals, double minFill, double& low, double& high,
                      double& step);

/// The legend labels and the contour levels of the common range (lo, hi) for a map of
/// `colours` colours, by the plot options (`nice_values`) and the thresholds.
void ComputeContourLevels(int colours, bool niceValues, const ContourThresholds& thresholds,
                          std::pair<double, double> range, KTools::List<double>& labels, KTools::List<double>& levels);
/// The same read through `crack`'s option records (defaults where a pointer is null), the
/// colour count being that of the chosen map; `thresholds` overrides the crack's record.
void ComputeContourLevels(const CrackPost& crack, std::pair<double, double> range, KTools::List<double>& labels,
                          KTools::List<double>& levels, const ContourThresholds* thresholds = nullptr);

/// The chosen colour map of the options (the built-in maps when the options carry none; map 0
/// when the index is out of range).
KTools::List<Rgba> ChosenColourMap(const PlotDisplayOptions& options);
/// The band colours of a contour plot of `code`: grey (0.7, 0.7, 0.7, 1) first when `useLower`,
/// the map's colours (reversed by the quantity's rule), grey last when `useUpper`.
KTools::List<Rgba> BandColours(const PlotDisplayOptions& options, const ContourThresholds& thresholds, int code);
/// The legend's colours: the map's colours only, ordered as in the plot.
KTools::List<Rgba> LegendColours(const PlotDisplayOptions& options, int code);
/// The legend title of quantity `code`; `kUnitLabel` follows the title of code 1.
KTools::String ContourLegendTitle(int code, const KTools::String& kUnitLabel);

}  // namespace Viewer
