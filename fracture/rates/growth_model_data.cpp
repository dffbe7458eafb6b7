/*
 * Evaluates crack growth rates, their threshold and critical limits and their plot curves from
 * stored parameter rows or rate tables, and reads and writes those models as text. The data hang
 * together as temperature entries holding stress ratio entries, each with a parameter row, a table
 * or both. An evaluation brackets the temperature and the ratio, merges the bracketing rows into
 * one row or blends the results of the bracketing tables, and judges ΔK against the limits. Stored
 * values are in the model's units and results go out in the caller's. Bodies pass through a source
 * or a sink, so files and line lists share one parser and one writer. The bracket searches need
 * ascending data, and temperatures and ratios must be set before parameters, because derived
 * parameters are computed from them.
 */
#include "fracture/rates/growth_model_data.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include "fracture/rates/user_api.hpp"
#include "ktools/base/c_numbers.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "records/base/section_text.hpp"
#include "records/base/units.hpp"

namespace {

using KTools::String;

/// Geometric interpolation, the low value weighted by 1 − f. A fraction at an end gives that
/// end exactly; a value at or below 0 (a threshold switched off) falls back to the linear mix,
/// so no logarithm of 0 reaches the result.
double Geo(double a, double b, double f)
{
    if (f == 0.0) return a;
    if (f == 1.0) return b;
    if (!(a > 0.0) || !(b > 0.0)) return (1.0 - f) * a + f * b;
    // Halfway between 1e-8 and 1e-6 this gives 1e-7, where the linear mix would give about 5e-7. A
    // fraction outside 0 to 1 is allowed and extrapolates along the same line in the logarithms.
    return std::pow(10.0, (1.0 - f) * std::log10(a) + f * std::log10(b));
}

double Lin(double a, double b, double f) { return (1.0 - f) * a + f * b; }

Units U(int code) { return Units(static_cast<std::uint32_t>(code)); }

// The fields run rate, threshold ΔK, critical ΔK, threshold rate, critical rate, status. Status 2
// means no growth, 1 unstable growth and 0 a rate between the limits. DBL_MAX stands for a limit
// or rate that was not worked out or does not exist, and the unit conversions and BlendResults
// test for it.
GrowthRateResult BelowThreshold(double th, double rth) { return {0.0, th, DBL_MAX, rth, DBL_MAX, 2}; }
GrowthRateResult AboveCritical(double cr, double rcr) { return {DBL_MAX, 0.0, cr, 0.0, rcr, 1}; }

// Formats with %g, so trailing zeros disappear and small values turn to exponents: 1.5e-9 becomes
// "1.5e-09", and 0.123456789 at 8 digits becomes "0.12345679".
std::string Num(double v, int precision)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return buf;
}

}  // namespace

// --- Body line sources and sinks ------------------------------------------------------------

/// The lines of a body, file form or line-list form, split into words.
class GrowthModelData::BodySource {
public:
    virtual ~BodySource() = default;
    /// Makes the next line current; false at the end of the input.
    virtual bool Next() = 0;
    virtual bool FileForm() const = 0;
    const KTools::List<String>& Words() const { return words; }
    int Count() const { return words.Count(); }
    const String& operator[](int i) const { return words[i]; }

    /// The next line with at least `needed` words; FormatError otherwise.
    void Take(int needed)
    {
        // The line is consumed even when it turns out too short, and the end of the input raises
        // the same error as a short line. Extra words are accepted.
        if (!Next() || words.Count() < needed) throw FormatError();
    }

    // Words and text of the current line. Each Next replaces them, so a value still needed after
    // the next line must be taken out first.
    KTools::List<String> words;
    String line;
};

namespace {

// Reads from a file iterator that stays owned by the caller and is left on the last line read, so
// further reading can go on behind the body.
class FileSource : public GrowthModelData::BodySource {
public:
    explicit FileSource(KTools::FileIterator& it) : it_(it) {}
    bool Next() override
    {
        it_.NextLine();
        words.Clear();
        line = it_.Line();
        const int n = it_.NumValues();
        for (int i = 0; i < n; ++i) words.Append(it_[i]);
        // A line without values counts as the end of the input.
        return n > 0;
    }
    bool FileForm() const override { return true; }

private:
    KTools::FileIterator& it_;
};

// Walks a list of lines through the caller's own index. The index is advanced before reading, so
// it has to stand on the line before the body and ends on the last line consumed.
class LineSource : public GrowthModelData::BodySource {
public:
    LineSource(int& index, const KTools::List<String>& lines) : index_(index), lines_(lines) {}
    bool Next() override
    {
        ++index_;
        words.Clear();
        const int count = lines_.Count();
        const int at = index_ >= 0 ? index_ : count + index_;
        if (at < 0 || at >= count) return false;  // never past either end of the list
        line = lines_[at];
        words = line.SplitWords();
        // A blank line is a line like the others here and yields no words. Take then refuses it,
        // while the pair rows of a table simply go on to the next line.
        return true;
    }
    bool FileForm() const override { return false; }

private:
    int& index_;
    const KTools::List<String>& lines_;
};

}  // namespace

/// Where body lines go: a stream with an indent (numbers at the stream's precision) or a list
/// of lines (each number the shortest text that reads back as the same double, in the "C"
/// locale: a model handed on as lines comes back bit for bit).
class GrowthModelData::BodySink {
public:
    BodySink(std::ostream& out, const String& indent) : out_(&out), indent_(indent) {}
    explicit BodySink(KTools::List<String>& lines) : lines_(&lines) {}

    // The stream pointer decides the form: the constructors set either the stream or the list,
    // never both, and neither is owned.
    bool FileForm() const { return out_ != nullptr; }
    /// Digits of the numbers written next to a stream.
    int Precision() const { return precision_ > 0 ? precision_ : (out_ ? static_cast<int>(out_->precision()) : 6); }
    /// Writes the parameter values of a line with 8 digits (file form only), then goes back.
    void SetParamPrecision(int digits) { precision_ = FileForm() ? digits : 0; }
    // A file number has limited digits and may change slightly on a round trip. A line-list number
    // does not.
    std::string N(double v) const { return FileForm() ? Num(v, Precision()) : SectionText::RealText(v); }

    void Line(const std::string& text)
    {
        if (out_) {
            *out_ << indent_.CStr() << text << std::endl;
        } else {
            lines_->Append(String(text.c_str()));
        }
    }

    std::ostream* out_ = nullptr;
    KTools::List<String>* lines_ = nullptr;
    String indent_;
    // 0 means the stream's own precision. A positive value overrides it until
    // SetParamPrecision(0).
    int precision_ = 0;
};

// --- Construction ----------------------------------------------------------------------------

GrowthModelData::GrowthModelData(int rateForm, int ratioForm, bool temperatureEntries)
    : rateForm_(rateForm), ratioForm_(ratioForm), temp_(temperatureEntries)
{
}

// Deep copy: both sub-models are cloned, so units or the threshold switch set on one copy do not
// reach the other. The fields are listed by hand, so a new field has to be added here or copies
// will carry its default.
GrowthModelData::GrowthModelData(const GrowthModelData& o)
    : isTimeRate(o.isTimeRate), rateTypeName(o.rateTypeName), ratioTypeName(o.ratioTypeName),
      modelLabel(o.modelLabel), modelFormula(o.modelFormula), ratioLabel(o.ratioLabel), ratioFormula(o.ratioFormula),
      paramNames(o.paramNames), ratioParamNames(o.ratioParamNames), modelFormulaLines(o.modelFormulaLines),
      title(o.title), description(o.description), units(o.units), tempInterp(o.tempInterp),
      tempCapped(o.tempCapped), ratioCapped(o.ratioCapped), tempParams(o.tempParams),
      baseModel(o.baseModel ? o.baseModel->Clone() : nullptr), ratioModel(o.ratioModel ? o.ratioModel->Clone() : nullptr),
      ratioId(o.ratioId), rateForm_(o.rateForm_), ratioForm_(o.ratioForm_), temp_(o.temp_)
{
}

GrowthModelData::~GrowthModelData()
{
    // The resets fix the order, ratio model first and base model second, however the members are
    // declared.
    ratioModel.reset();
    baseModel.reset();
}

void GrowthModelData::SetUnits(int code)
{
    units = code;
    // The base model keeps its own copy of the unit code, which has to follow the model's. A base
    // model attached later does not get it from here.
    if (baseModel) baseModel->units = code;
}

int GrowthModelData::RatioTypeId() const
{
    // A table of ratios has no ratio model object, so its id 3 comes from the form. The other ids
    // come from the ratio model, and 0 means no correction.
    if (ratioForm_ == 2) return 3;
    return ratioModel ? ratioModel->TypeId() : 0;
}

bool GrowthModelData::UsesSlipPlanes() const { return baseModel && baseModel->UsesSlipPlanes(); }

bool GrowthModelData::DependsOnTemperature() const
{
    // Either the equation itself asks for the temperature or there are several temperature entries
    // to choose between.
    return (baseModel && baseModel->NeedsTemperature()) || tempParams.Count() > 1;
}

bool GrowthModelData::NeedsYieldStress() const { return baseModel && baseModel->NeedsYieldStress(); }

// The yield stress as pairs of temperature and stress, taken from the first ratio entry of the
// first temperature. The result is empty when the equation has no such parameter or no data are
// stored.
KTools::List<KTools::UPair<double>> GrowthModelData::GetYieldStressTable() const
{
    if (!baseModel || !baseModel->HasYieldStressParam() || tempParams.Count() == 0 ||
        tempParams[0].ratios.Count() == 0)
        return {};
    const PerRParams& first = tempParams[0].ratios[0];
    // The yield stress is the last named parameter. Its index comes from the names and not from
    // the row length, so a row that holds more values than names is still read at the right place.
    const int at = paramNames.Count() - 1;
    if (at < 0 || at >= first.params.Count()) return {};
    const double ys = first.params[at];
    // The sign selects the source. A positive value is a constant, so 350 gives the one pair (0,
    // 350). A negative value says that the pairs are in the entry's table, and 0 means no yield
    // stress.
    if (ys > 0.0) return {{0.0, ys}};
    if (ys < 0.0) return first.table;
    return {};
}

void GrowthModelData::SetUseThreshold(bool on)
{
    if (baseModel) baseModel->useThreshold = on;
}

// --- Units -----------------------------------------------------------------------------------

double GrowthModelData::SifOut(double v, int u) const
{
    // DBL_MAX marks an absent limit and must survive the conversion unscaled, or later comparisons
    // with it would fail. Equal units skip the conversion, which keeps the value exact.
    return (v == DBL_MAX || u == units) ? v : U(units).ConvertSif(v, U(u));
}

// The way in, for a ΔK that the caller gives in units u. The equations and tables work in the
// model's units.
double GrowthModelData::SifIn(double v, int u) const { return u == units ? v : U(u).ConvertSif(v, U(units)); }

double GrowthModelData::RateOut(double v, int u) const
{
    if (v == DBL_MAX || u == units) return v;  // an absent or unstable limit stays the largest double
    double r = U(units).ConvertLength(v, U(u));
    // A rate per cycle needs just the length converted. A rate per time needs the time unit
    // converted too.
    if (isTimeRate == 1) r = U(units).ConvertPerTime(r, U(u));
    return r;
}

// --- Lookups ---------------------------------------------------------------------------------

GrowthModelData::Bracket GrowthModelData::FindTempBracket(double T, bool capped, int callerUnits) const
{
    // Needs at least two temperature entries, since both indices of the bracket are used. Callers
    // deal with a single entry beforehand.
    const int n = tempParams.Count();
    Bracket b;
    // The temperature arrives in the caller's units and is compared with entries kept in the
    // model's.
    T = U(callerUnits).ConvertTemperature(T, U(units));
    // Closest entry: the bracket is placed so that f picks it exactly. With entries 20, 100 and
    // 200, a T of 170 gives {1, 2, f = 1}, which is the 200 entry. At a tie the strict comparison
    // keeps the lower index, so a T of 60 gives the 20 entry.
    if (tempInterp == 2) {
        int d = 0;
        for (int i = 1; i < n; ++i)
            if (std::fabs(T - tempParams[i].temperature) < std::fabs(T - tempParams[d].temperature)) d = i;
        if (d < n - 1) return {d, d + 1, 0.0, false};
        return {n - 2, n - 1, 1.0, false};
    }
    const double first = tempParams[0].temperature, last = tempParams[n - 1].temperature;
    // The cap works with interpolation mode 1 alone. It holds f at an end and sets the clamped
    // flag, which is passed on to InterpolateParams.
    if (capped && tempInterp == 1) {
        if (T < first) return {0, 1, 0.0, true};
        if (T > last) return {n - 2, n - 1, 1.0, true};
    }
    // Outside the entries and without a cap, the end pair is kept and f leaves the range 0 to 1.
    // With entries 100 and 200, a T of 50 gives f = -0.5 and a T of 250 gives 1.5, so the blend
    // extrapolates.
    if (T <= first) {
        b = {0, 1, 0.0, false};
    } else if (T >= last) {
        b = {n - 2, n - 1, 0.0, false};
    } else {
        int lo = 0, hi = n - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            // An exact hit gives f = 0 on that entry. The entry mid + 1 exists because mid lies
            // strictly below hi.
            if (tempParams[mid].temperature == T) return {mid, mid + 1, 0.0, false};
            (tempParams[mid].temperature < T ? lo : hi) = mid;
        }
        b = {lo, hi, 0.0, false};
    }
    const double Tlo = tempParams[b.lo].temperature, Thi = tempParams[b.hi].temperature;
    // Two entries at the same temperature would divide by zero, so the lower one is used.
    b.f = Thi != Tlo ? (T - Tlo) / (Thi - Tlo) : 0.0;
    if (tempInterp == 3) b.f = 1.0;
    return b;
}

// Works like the temperature search, on the ratio entries of temperature entry t, which must
// number at least two. With the cap, an R equal to the first or last ratio already counts as
// clamped. Without it, an R beyond the ends extrapolates.
GrowthModelData::Bracket GrowthModelData::FindRatioBracket(double R, int t, bool capped) const
{
    const KTools::List<PerRParams>& r = tempParams[t].ratios;
    const int n = r.Count();
    if (capped) {
        if (R <= r[0].ratio) return {0, 1, 0.0, true};
        if (R >= r[n - 1].ratio) return {n - 2, n - 1, 1.0, true};
    }
    Bracket b;
    if (R <= r[0].ratio) {
        b = {0, 1, 0.0, false};
    } else if (R >= r[n - 1].ratio) {
        b = {n - 2, n - 1, 0.0, false};
    } else {
        int lo = 0, hi = n - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (r[mid].ratio == R) return {mid, mid + 1, 0.0, false};
            (r[mid].ratio < R ? lo : hi) = mid;
        }
        b = {lo, hi, 0.0, false};
    }
    const double span = r[b.hi].ratio - r[b.lo].ratio;
    // Duplicate ratios have no span, so f stays 0 and the lower entry counts.
    b.f = span != 0.0 ? (R - r[b.lo].ratio) / span : 0.0;
    return b;
}

// Log-log interpolation in a table of ΔK and rate, both in the model's units. It knows nothing of
// limits: callers decide whether ΔK lies below the first row or beyond the critical value.
double GrowthModelData::TableRate(double dK, const GrowthTable& table)
{
    const int n = table.Count();
    if (n == 0) return 0.0;
    // Below the first row, and for a table of one row, the rate is that of the first row with no
    // extrapolation.
    if (n == 1 || dK <= table[0].first) return table[0].second;
    int lo, hi;
    // Beyond the last row the line through the last two rows is extended. With rows (10, 1e-6) and
    // (100, 1e-4), a ΔK of 1000 gives c = 2 and a rate of 1e-2.
    if (dK >= table[n - 1].first) {
        lo = n - 2;
        hi = n - 1;
    } else {
        lo = 0;
        hi = n - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (table[mid].first == dK) return table[mid].second;
            (table[mid].first < dK ? lo : hi) = mid;
        }
    }
    const double c = (std::log10(dK) - std::log10(table[lo].first)) /
                     (std::log10(table[hi].first) - std::log10(table[lo].first));
    return std::pow(10.0, (1.0 - c) * std::log10(table[lo].second) + c * std::log10(table[hi].second));
}

// Blends two evaluations of the same ΔK, L with weight 1 - f and H with weight f, all in the
// caller's units. Two points between the limits blend directly. If the sides differ in status, the
// limits are blended first, and the curve of the side that does have a rate is then moved to the
// blended limit.
GrowthRateResult GrowthModelData::BlendResults(double dK, const GrowthRateResult& L, const GrowthRateResult& H, double f)
{
    auto restartFromThreshold = [&](double th, double rth, const GrowthRateResult& S) {
        if (dK < th) return BelowThreshold(th, rth);
        // One side is below its threshold and the other is already unstable. Once ΔK has passed
        // the blended threshold, the unstable side decides.
        if (S.status == 1) return AboveCritical(S.dKCritical, S.rateCritical);
        GrowthRateResult r{0.0, th, S.dKCritical, rth, S.rateCritical, 0};
        if (dK == S.dKThreshold) {
            r.rate = rth;  // the secant has no length: the blended threshold rate
            return r;
        }
        // A rate of 0, as with a threshold that is switched off, has no logarithm, so the rate of
        // S is taken over unchanged.
        if (!(S.rate > 0.0) || !(S.rateThreshold > 0.0) || !(rth > 0.0)) {
            r.rate = S.rate;
            return r;
        }
        // The slope of S from its threshold to this ΔK, in logarithms, is restarted at the blended
        // threshold. Say S has its threshold at 10 and slope 3, the other side has its threshold
        // at 250, f is 0.5 and ΔK is 100. The blended threshold is 50 and the rate is (100 / 50)^3
        // = 8 times the blended threshold rate.
        const double slope = (std::log10(S.rate) - std::log10(S.rateThreshold)) / (std::log10(dK) - std::log10(S.dKThreshold));
        r.rate = std::pow(10.0, std::log10(rth) + slope * (std::log10(dK) - std::log10(th)));
        return r;
    };
    auto restartFromCritical = [&](double cr, double rcr, const GrowthRateResult& S) {
        if (dK >= cr) return AboveCritical(cr, rcr);
        GrowthRateResult r{0.0, S.dKThreshold, cr, S.rateThreshold, rcr, 0};
        // No secant can be drawn when a rate is zero, a critical rate is marked absent or ΔK sits
        // on the critical value of S. The rate of S then stands.
        if (!(S.rate > 0.0) || !(S.rateCritical > 0.0) || !(rcr > 0.0) || S.rateCritical == DBL_MAX ||
            rcr == DBL_MAX || S.dKCritical == dK) {
            r.rate = S.rate;
            return r;
        }
        // This slope is measured backwards from the critical point and is negative where the rate
        // rises with ΔK. Say S is critical at 100 with slope -3, the other side is critical at 4,
        // f is 0.5 and ΔK is 10. The blended limit is 20 and the rate is the blended critical rate
        // divided by (20 / 10)^3 = 8.
        const double slope = (std::log10(S.rate) - std::log10(S.rateCritical)) / (std::log10(S.dKCritical) - std::log10(dK));
        r.rate = std::pow(10.0, std::log10(rcr) + slope * (std::log10(cr) - std::log10(dK)));
        return r;
    };
    // The threshold case goes first, so a pair of below-threshold and unstable is handled here and
    // not in the critical branch. With thresholds 10 and 5 and f = 0.5 the blended threshold is
    // about 7.07: a ΔK of 6 does not grow, while 8 grows on the curve of the side that has a rate.
    if (L.status != H.status && (L.status == 2 || H.status == 2)) {
        const double th = Geo(L.dKThreshold, H.dKThreshold, f), rth = Geo(L.rateThreshold, H.rateThreshold, f);
        if (dK < th) return BelowThreshold(th, rth);
        return restartFromThreshold(th, rth, L.status == 2 ? H : L);
    }
    // Neither side is below its threshold here, so one is unstable and the other lies between its
    // limits.
    if (L.status != H.status) {
        const double cr = Geo(L.dKCritical, H.dKCritical, f), rcr = Geo(L.rateCritical, H.rateCritical, f);
        if (dK > cr) return AboveCritical(cr, rcr);
        return restartFromCritical(cr, rcr, L.status == 1 ? H : L);
    }
    if (L.status == 2) return BelowThreshold(Geo(L.dKThreshold, H.dKThreshold, f), Geo(L.rateThreshold, H.rateThreshold, f));
    // Critical ΔK values mix linearly when both sides agree in status, here and in the next
    // return. Thresholds and rates mix geometrically.
    if (L.status == 1) return AboveCritical(Lin(L.dKCritical, H.dKCritical, f), Geo(L.rateCritical, H.rateCritical, f));
    return {Geo(L.rate, H.rate, f), Geo(L.dKThreshold, H.dKThreshold, f), Lin(L.dKCritical, H.dKCritical, f),
            Geo(L.rateThreshold, H.rateThreshold, f), Geo(L.rateCritical, H.rateCritical, f), 0};
}

// --- Evaluation ------------------------------------------------------------------------------

GrowthRateResult GrowthModelData::EvalRow(double dK, const GrowthRow& row, double Rl, double Rr, int u,
                                          const GrowthPointState* state, const SlipPlaneData* slip) const
{
    // Judges ΔK against the limits of one parameter row and computes a rate between them. Rl is
    // the ratio for the limits and Rr the ratio for the rate. With slip data the slip variants of
    // the base model take over all three questions.
    double th = 0.0, rth = 0.0, cr = 0.0, rcr = 0.0;
    if (slip)
        baseModel->ThresholdSlip(Rl, slip, row, state, th, rth);
    else
        baseModel->Threshold(Rl, row, state, th, rth);
    // The limits come back in the model's units and are converted before the comparison, because
    // ΔK is in the caller's.
    th = SifOut(th, u);
    rth = RateOut(rth, u);
    if (dK < th) return BelowThreshold(th, rth);
    if (slip)
        baseModel->CriticalSlip(Rl, slip, row, state, cr, rcr);
    else
        baseModel->Critical(Rl, row, state, cr, rcr);
    cr = SifOut(cr, u);
    rcr = RateOut(rcr, u);
    if (dK > cr) return AboveCritical(cr, rcr);
    // Past the limit tests, ΔK goes the other way: the equation gets it in the model's units.
    const double inside = SifIn(dK, u);
    const double rate = slip ? baseModel->RateSlip(inside, Rr, slip, row, u, state) : baseModel->Rate(inside, Rr, row, u, state);
    // An unstable point inside the limits (Kmax at the fracture toughness) is critical.
    if (rate == DBL_MAX) return AboveCritical(cr, rcr);
    return {RateOut(rate, u), th, cr, rth, rcr, 0};
}

// The counterpart of EvalRow for a rate table. The first row serves as the threshold, while the
// critical ΔK still comes from the base model and the row's parameters.
GrowthRateResult GrowthModelData::EvalTable(double dK, const GrowthRow& row, const GrowthTable& table, double R, int u,
                                            const GrowthPointState* state) const
{
    // An empty table gives no growth at any ΔK: the threshold is reported as DBL_MAX.
    if (table.Count() == 0) return BelowThreshold(DBL_MAX, 0.0);
    const double low = SifOut(table[0].first, u), rLow = RateOut(table[0].second, u);
    if (dK < low) return BelowThreshold(low, rLow);
    double cr = 0.0, unused = 0.0;
    baseModel->Critical(R, row, state, cr, unused);
    // The critical rate is read off the table at the critical ΔK, extrapolated if the table ends
    // earlier. This must come before the next line, which turns cr into the caller's units while
    // the table stays in the model's.
    const double rc = RateOut(TableRate(cr, table), u);
    cr = SifOut(cr, u);
    if (dK > cr) return AboveCritical(cr, rc);
    return {RateOut(TableRate(SifIn(dK, u), table), u), low, cr, rLow, rc, 0};
}

// Gives the parameter row of temperature entry t as it applies at R, together with the ratios for
// limits and rate. The result refers either to the stored row or to scratch, so scratch must
// outlive its use, and two rows needed at once must have two scratch rows.
const GrowthRow& GrowthModelData::RowAt(int t, double R, double& Rl, double& Rr, GrowthRow& scratch) const
{
    const PerTempParams& entry = tempParams[t];
    Rl = Rr = R;
    if (ratioForm_ == 1) {
        // In bi-linear Walker mode the bilinear rate corrects each line at this R itself.
        if (ratioModel->TypeId() == 1 && baseModel->TypeId() == 1 && WalkerRatioModel::BiLinearRateCorrects())
            return entry.ratios[0].params;
        // Walker and closure corrections keep one row per temperature and shift it by a factor
        // that depends on R.
        scratch = baseModel->ShiftParams(ratioModel->Factor(R, entry.ratioParams), R, entry.ratios[0].params);
        return scratch;
    }
    // A table holding a single ratio cannot be bracketed, so its row is used at any R.
    if (ratioForm_ == 2 && entry.ratios.Count() > 1) {
        const Bracket b = FindRatioBracket(R, t, ratioCapped == 1);
        scratch = baseModel->InterpolateParams(R, b.f, b.clamped, entry.ratios[b.lo].params, entry.ratios[b.hi].params);
        return scratch;
    }
    // An equation that does not use the stress ratio gets 0 for its rate, while Rl keeps the real
    // R for the limits.
    if (!baseModel->UsesStressRatio()) Rr = 0.0;
    return entry.ratios[0].params;
}

// The rate of one temperature entry of a table model. A ratio model shifts the whole table before
// it is evaluated, while a table of ratios evaluates both neighbours and blends the results.
GrowthRateResult GrowthModelData::TableEntryRate(int t, double dK, double R, int u, const GrowthPointState* state) const
{
    const PerTempParams& entry = tempParams[t];
    if (ratioForm_ == 1) {
        const PerRParams& r0 = entry.ratios[0];
        const double s = ratioModel->Factor(R, entry.ratioParams);
        return EvalTable(dK, r0.params, baseModel->ShiftTable(s, R, units, r0.table), R, u, state);
    }
    if (ratioForm_ == 2 && entry.ratios.Count() > 1) {
        const Bracket b = FindRatioBracket(R, t, ratioCapped == 1);
        const PerRParams& a = entry.ratios[b.lo];
        const PerRParams& c = entry.ratios[b.hi];
        // Each table is evaluated at its own ratio and not at the requested R, so its critical
        // limit fits its data. R enters through the blend fraction.
        return BlendResults(dK, EvalTable(dK, a.params, a.table, a.ratio, u, state),
                            EvalTable(dK, c.params, c.table, c.ratio, u, state), b.f);
    }
    return EvalTable(dK, entry.ratios[0].params, entry.ratios[0].table, R, u, state);
}

// The threshold in the model's units is the first ΔK of the table, or 0 for an empty table. A
// ratio model divides it by its factor.
double GrowthModelData::TableEntryThreshold(int t, double R) const
{
    const PerTempParams& entry = tempParams[t];
    auto first = [](const PerRParams& r) { return r.table.Count() > 0 ? r.table[0].first : 0.0; };
    if (ratioForm_ == 1) return first(entry.ratios[0]) / ratioModel->Factor(R, entry.ratioParams);
    if (ratioForm_ == 2 && entry.ratios.Count() > 1) {
        const Bracket b = FindRatioBracket(R, t, ratioCapped == 1);
        return Lin(first(entry.ratios[b.lo]), first(entry.ratios[b.hi]), b.f);
    }
    return first(entry.ratios[0]);
}

double GrowthModelData::TableEntryCritical(int t, double R, const GrowthPointState* state) const
{
    double cr = 0.0, unused = 0.0;
    baseModel->Critical(R, tempParams[t].ratios[0].params, state, cr, unused);
    return cr;
}

// Run first by the evaluation and curve methods, which index entries and rows without further
// checks. It guarantees a base model, the ratio model if one is needed, at least one temperature,
// at least one ratio in each and rows that are long enough.
void GrowthModelData::CheckData() const
{
    // A table model needs just one parameter value in each row, however many names it has. An
    // equation needs a value for each name.
    const int np = rateForm_ == 2 ? 1 : paramNames.Count();
    const int nq = ratioForm_ == 1 ? ratioParamNames.Count() : 0;
    bool ok = baseModel != nullptr && tempParams.Count() > 0 && (ratioForm_ != 1 || ratioModel != nullptr);
    // The ok in the loop conditions stops at the first failure, so an entry with no ratios or too
    // few values is not looked into further.
    for (int t = 0; ok && t < tempParams.Count(); ++t) {
        const PerTempParams& entry = tempParams[t];
        ok = entry.ratios.Count() > 0 && entry.ratioParams.Count() >= nq;
        for (int r = 0; ok && r < entry.ratios.Count(); ++r) ok = entry.ratios[r].params.Count() >= np;
    }
    if (!ok) throw GrowthModel::GrowthModelError("growth model without data");
}

GrowthRateResult GrowthModelData::Rate(double dK, double R, int u, const GrowthPointState* state) const
{
    CheckData();
    // Without a state the temperature is taken as 0, in the caller's units.
    const double T = state ? state->temperature : 0.0;
    if (rateForm_ == 2) {
        if (SingleTemp()) return TableEntryRate(0, dK, R, u, state);
        const Bracket b = FindTempBracket(T, tempCapped == 1, u);
        // Tables cannot be merged row by row, so both temperatures are evaluated in full and their
        // results blended.
        return BlendResults(dK, TableEntryRate(b.lo, dK, R, u, state), TableEntryRate(b.hi, dK, R, u, state), b.f);
    }
    double Rl = R, Rr = R;
    GrowthRow s0, s1;
    if (SingleTemp()) return EvalRow(dK, RowAt(0, R, Rl, Rr, s0), Rl, Rr, u, state, nullptr);
    // The interpolations below run inside the base model and read its own unit code. It is
    // refreshed here, so a const call does write to the base model.
    baseModel->units = units;
    const Bracket b = FindTempBracket(T, tempCapped == 1, u);
    // Some equations interpolate rates and not parameters between temperatures. They take over
    // completely, limits included, provided no ratio correction is in play.
    if (ratioForm_ == 0 && baseModel->InterpolatesRates())
        return baseModel->RateBetweenTemps(dK, R, u, b.f, tempParams[b.lo].ratios[0].params,
                                           tempParams[b.hi].ratios[0].params);
    // Two scratch rows are needed, because the second call would otherwise overwrite the row that
    // lo refers to.
    const GrowthRow& lo = RowAt(b.lo, R, Rl, Rr, s0);
    const GrowthRow& hi = RowAt(b.hi, R, Rl, Rr, s1);
    Rl = R;
    // Both RowAt calls have written Rr, so it is set again for the merged row: 0 when there is no
    // ratio correction and the equation does not use R.
    Rr = (ratioForm_ == 0 && !baseModel->UsesStressRatio()) ? 0.0 : R;
    return EvalRow(dK, baseModel->InterpolateParams(R, b.f, b.clamped, lo, hi), Rl, Rr, u, state, nullptr);
}

GrowthRateResult GrowthModelData::RateSlip(double dK, double R, const SlipPlaneData* slip, int u,
                                           const GrowthPointState* state) const
{
    // Slip planes matter to equations only. A table model gives its ordinary rate.
    if (rateForm_ != 1) return Rate(dK, R, u, state);
    CheckData();
    const double Rr = (ratioForm_ == 0 && !baseModel->UsesStressRatio()) ? 0.0 : R;
    if (ratioForm_ == 0 && temp_ && tempParams.Count() > 1) {
        baseModel->units = units;
        const Bracket b = FindTempBracket(state ? state->temperature : 0.0, tempCapped == 1, u);
        if (baseModel->InterpolatesRates())
            return baseModel->RateBetweenTemps(dK, R, u, b.f, tempParams[b.lo].ratios[0].params,
                                               tempParams[b.hi].ratios[0].params);
        const GrowthRow row = baseModel->InterpolateParams(R, b.f, b.clamped, tempParams[b.lo].ratios[0].params,
                                                           tempParams[b.hi].ratios[0].params);
        return EvalRow(dK, row, R, Rr, u, state, slip);
    }
    return EvalRow(dK, tempParams[0].ratios[0].params, R, Rr, u, state, slip);
}

// The threshold ΔK at R without evaluating a rate, returned in units u. The three ways of handling
// the ratio each combine two temperatures differently.
double GrowthModelData::ThresholdDK(double R, int u, const GrowthPointState* state) const
{
    CheckData();
    const double T = state ? state->temperature : 0.0;
    if (rateForm_ == 2) {
        if (SingleTemp()) return SifOut(TableEntryThreshold(0, R), u);
        const Bracket b = FindTempBracket(T, tempCapped == 1, u);
        return SifOut(Lin(TableEntryThreshold(b.lo, R), TableEntryThreshold(b.hi, R), b.f), u);
    }
    double Rl = R, Rr = R, th = 0.0, rth = 0.0;
    GrowthRow s0, s1;
    // Returns a copy of th. The two calls in one expression below share that variable, and the
    // copy keeps them from disturbing each other, in whichever order they run.
    auto thresholdOf = [&](const GrowthRow& row) {
        baseModel->Threshold(R, row, state, th, rth);
        return th;
    };
    if (SingleTemp()) return SifOut(thresholdOf(RowAt(0, R, Rl, Rr, s0)), u);
    const Bracket b = FindTempBracket(T, tempCapped == 1, u);
    const GrowthRow& lo = RowAt(b.lo, R, Rl, Rr, s0);
    const GrowthRow& hi = RowAt(b.hi, R, Rl, Rr, s1);
    // Without a ratio correction the two thresholds mix geometrically, and with a ratio model
    // linearly. With a table of ratios the rows are merged first, and the equation is asked once
    // for the threshold of the merged row.
    if (ratioForm_ == 0) return SifOut(Geo(thresholdOf(lo), thresholdOf(hi), b.f), u);
    if (ratioForm_ == 1) return SifOut(Lin(thresholdOf(lo), thresholdOf(hi), b.f), u);
    baseModel->units = units;
    return SifOut(thresholdOf(baseModel->InterpolateParams(R, b.f, b.clamped, lo, hi)), u);
}

// Follows ThresholdDK step by step with the critical limit in place of the threshold, including
// the three ways of combining two temperatures.
double GrowthModelData::CriticalDK(double R, int u, const GrowthPointState* state) const
{
    CheckData();
    const double T = state ? state->temperature : 0.0;
    if (rateForm_ == 2) {
        if (SingleTemp()) return SifOut(TableEntryCritical(0, R, state), u);
        const Bracket b = FindTempBracket(T, tempCapped == 1, u);
        return SifOut(Lin(TableEntryCritical(b.lo, R, state), TableEntryCritical(b.hi, R, state), b.f), u);
    }
    double Rl = R, Rr = R, cr = 0.0, rcr = 0.0;
    GrowthRow s0, s1;
    auto criticalOf = [&](const GrowthRow& row) {
        baseModel->Critical(R, row, state, cr, rcr);
        return cr;
    };
    if (SingleTemp()) return SifOut(criticalOf(RowAt(0, R, Rl, Rr, s0)), u);
    const Bracket b = FindTempBracket(T, tempCapped == 1, u);
    const GrowthRow& lo = RowAt(b.lo, R, Rl, Rr, s0);
    const GrowthRow& hi = RowAt(b.hi, R, Rl, Rr, s1);
    if (ratioForm_ == 0) return SifOut(Geo(criticalOf(lo), criticalOf(hi), b.f), u);
    if (ratioForm_ == 1) return SifOut(Lin(criticalOf(lo), criticalOf(hi), b.f), u);
    baseModel->units = units;
    return SifOut(criticalOf(baseModel->InterpolateParams(R, b.f, b.clamped, lo, hi)), u);
}

// --- User model ------------------------------------------------------------------------------

GrowthRateResult GrowthUserModel::Rate(double dK, double R, int u, const GrowthPointState* state) const
{
    // Hooks of another file than the model's would give another model's rates.
    const UserAPI& api = UserAPI::Instance();
    // An interface with nothing loaded, or a model that names no file, passes this test.
    if (api.IsLoaded() && !fileName.IsEmpty() && !(api.FileName() == fileName)) throw GrowthModel::UserModelError(fileName);
    // A user model stores no parameter rows, so the base model is handed an empty one. CheckData,
    // which asks for rows, is not called in this class.
    const GrowthRow none;
    double th = 0.0, rth = 0.0;
    baseModel->Threshold(R, none, state, th, rth);
    if (dK < th) return BelowThreshold(th, rth);
    const double rate = baseModel->Rate(dK, R, none, u, state);
    if (rate == DBL_MAX) return AboveCritical(DBL_MAX, DBL_MAX);  // the hook raised KCritical
    // The critical fields stay at DBL_MAX even for a stable point. A caller that wants the limit
    // has to ask CriticalDK.
    return {rate, th, DBL_MAX, rth, DBL_MAX, 0};
}

double GrowthUserModel::ThresholdDK(double R, int, const GrowthPointState* state) const
{
    double th = 0.0, rth = 0.0;
    baseModel->Threshold(R, GrowthRow(), state, th, rth);
    return th;
}

double GrowthUserModel::CriticalDK(double R, int, const GrowthPointState* state) const
{
    double cr = 0.0, rcr = 0.0;
    baseModel->Critical(R, GrowthRow(), state, cr, rcr);
    return cr;
}

void GrowthUserModel::LoadUserFile() const
{
    // The interface is one instance for the whole program and answers with one file name, so
    // loading a file for this model also changes what other user models find. A file that is
    // already loaded is left alone, and a failed load throws.
    UserAPI& api = UserAPI::Instance();
    if (api.IsLoaded() && api.FileName() == fileName) return;
    if (!api.LoadFile(fileName)) throw GrowthModel::UserModelError(fileName);
}

// --- Bodies ----------------------------------------------------------------------------------

namespace {

double Real(const String& token) { return KTools::AtofC(token.CStr()); }
int Int(const String& token) { return KTools::AtoiC(token.CStr()); }

}  // namespace

void GrowthModelData::ReadBody(KTools::FileIterator& it)
{
    FileSource in(it);
    ReadBodyFrom(in);
}

void GrowthModelData::ReadBodyLines(int& index, const KTools::List<String>& lines)
{
    // index is updated through the reference, so after the call it stands on the last line of the
    // body.
    LineSource in(index, lines);
    ReadBodyFrom(in);
}

void GrowthModelData::WriteBody(std::ostream& out, const String& indent) const
{
    BodySink sink(out, indent);
    WriteBodyTo(sink);
}

void GrowthModelData::WriteBodyLines(KTools::List<String>& lines) const
{
    BodySink sink(lines);
    WriteBodyTo(sink);
}

void GrowthModelData::ReadBodyFrom(BodySource& in)
{
    // Parameter lines alternate names and values, so a line for np parameters has 2 * np words.
    // Names are not compared with paramNames: the position alone decides which parameter a value
    // belongs to. Reading appends ratio and temperature entries, so the model should come in
    // without any.
    const int np = paramNames.Count();
    const int nq = ratioParamNames.Count();

    // A body without temperatures is stored as one entry at temperature 0, which lets the
    // evaluation use the same structure for both kinds.
    auto entry0 = [&]() -> PerTempParams& {
        if (tempParams.Count() == 0) tempParams.AppendDefault();
        tempParams[0].temperature = 0.0;
        return tempParams[0];
    };
    // The reference is used until the next temperature is appended and no longer. Code that keeps
    // it beyond that would depend on how the list grows.
    auto newTemp = [&](double T) -> PerTempParams& {
        tempParams.AppendDefault();
        tempParams[-1].temperature = T;
        return tempParams[-1];
    };
    auto newRatio = [&](PerTempParams& entry, int kind) -> PerRParams& {
        entry.ratios.AppendDefault();
        entry.ratios[-1].kind = kind;
        return entry.ratios[-1];
    };
    // Values at token first + 2i of the current line.
    auto values = [&](GrowthRow& row, int first) {
        // With np = 3 and first = 1 the values are words 1, 3 and 5.
        for (int i = 0; i < np; ++i) row.Append(Real(in[first + 2 * i]));
    };
    auto ratioLine = [&](GrowthRow& out, bool shortForm) {
        if (!in.Next()) throw FormatError();
        // A closure line may give its first value alone, and the second is then 0.6: "x: 0.3" is
        // stored as {0.3, 0.6}. The test reads ratioTypeName, so the name has to be set before the
        // body is read. Table bodies do not accept the short form.
        if (shortForm && in.Count() == 2 && ratioTypeName == "CLOSURE" && nq == 2) {
            out.Append(Real(in[1]));
            out.Append(0.6);
            return;
        }
        if (in.Count() < 2 * nq) throw FormatError();
        for (int i = 0; i < nq; ++i) out.Append(Real(in[2 * i + 1]));
    };
    auto pairs = [&](int n, GrowthTable& table) {
        // Counts pairs and not lines, so a file may spread them freely. All pairs of a line are
        // stored, so the last line can carry the table past n. A count of 0 reads no line.
        while (table.Count() < n) {
            if (!in.Next()) throw FormatError();  // the body ended inside its pair rows
            if (in.Count() % 2 != 0) {
                if (in.FileForm()) throw KTools::FileIterator::NumValuesExc(in.line);
                throw FormatError();
            }
            for (int j = 0; j + 1 < in.Count(); j += 2) table.Append({Real(in[j]), Real(in[j + 1])});
        }
    };
    auto keyLine = [&](int needed, const char* key0, const char* key2) {
        in.Take(needed);
        // The fixed words confirm that the reader is still in step with the body. Without them a
        // wrong count earlier on would turn later lines into wrong numbers.
        if (!(in[0] == key0) || (key2 != nullptr && !(in[2] == key2))) throw FormatError();
    };
    // Call it once the ratio and all values of the entry are filled in, since both go into the
    // derived parameters.
    auto addDerived = [&](double T, PerRParams& r) { baseModel->AddDerivedParams(T, r.ratio, r.params); };

    if (!temp_) {
        if (rateForm_ == 1 && ratioForm_ != 2) {
            in.Take(2 * np);
            PerTempParams& entry = entry0();
            PerRParams& r = newRatio(entry, 1);
            values(r.params, 1);
            addDerived(0.0, r);
            entry.ratioForm = 0;
            if (ratioForm_ == 1) {
                ratioLine(entry.ratioParams, true);
                entry.ratioForm = 1;
            }
        } else if (ratioForm_ == 2) {
            keyLine(2, "NUM_R:", nullptr);
            // The count is taken out before the loop, because the first Take inside it replaces
            // the words.
            const int m = Int(in[1]);
            PerTempParams& entry = entry0();
            entry.ratioForm = 2;
            for (int i = 0; i < m; ++i) {
                PerRParams& r = newRatio(entry, rateForm_ == 1 ? 1 : 2);
                if (rateForm_ == 1) {
                    in.Take(2 * np + 2);
                    r.ratio = Real(in[1]);
                    values(r.params, 3);
                    addDerived(0.0, r);
                } else {
                    // With one parameter the line reads "R: 0.1 name: 60 num: 12", six words. The
                    // values start at word 3 and the pair count is word 2 * 1 + 3 = 5.
                    in.Take(2 * np + 4);
                    r.ratio = Real(in[1]);
                    values(r.params, 3);
                    pairs(Int(in[2 * np + 3]), r.table);
                }
            }
        } else {
            // The lead is a single word here, "TABLE:", so everything sits one word earlier than
            // in a ratio line: values from word 2 and the pair count at word 2 * np + 2.
            in.Take(2 * np + 3);
            PerTempParams& entry = entry0();
            PerRParams& r = newRatio(entry, 2);
            values(r.params, 2);
            pairs(Int(in[2 * np + 2]), r.table);
            entry.ratioForm = 0;
            if (ratioForm_ == 1) {
                ratioLine(entry.ratioParams, false);
                entry.ratioForm = 1;
            }
        }
        return;
    }

    // Just the count is used from this line. Its first word is not checked, and a count of 0
    // leaves the model without entries.
    in.Take(2);
    const int count = Int(in[1]);
    for (int t = 0; t < count; ++t) {
        if (ratioForm_ == 2) {
            keyLine(4, "TEMP:", "NUM_R:");
            const double T = Real(in[1]);
            const int m = Int(in[3]);
            PerTempParams& entry = newTemp(T);
            entry.ratioForm = 2;
            for (int i = 0; i < m; ++i) {
                PerRParams& r = newRatio(entry, rateForm_ == 1 ? 1 : 2);
                if (rateForm_ == 1) {
                    in.Take(2 * np + 2);
                    r.ratio = Real(in[1]);
                    values(r.params, 3);
                    addDerived(T, r);
                } else {
                    in.Take(2 * np + 4);
                    r.ratio = Real(in[1]);
                    values(r.params, 3);
                    pairs(Int(in[2 * np + 3]), r.table);
                }
            }
        } else if (rateForm_ == 1) {
            keyLine(2, "TEMP:", nullptr);
            // T is read now, because the parameter line fetched below replaces the words.
            const double T = Real(in[1]);
            PerTempParams& entry = newTemp(T);
            PerRParams& r = newRatio(entry, 1);
            in.Take(2 * np);
            values(r.params, 1);
            entry.ratioForm = 0;
            addDerived(T, r);
            if (ratioForm_ == 1) {
                ratioLine(entry.ratioParams, true);
                entry.ratioForm = 1;
            }
        } else {
            // The temperature, the parameters and the pair count share one line, laid out like a
            // ratio line with "TEMP:" in place of "R:".
            keyLine(2 * np + 4, "TEMP:", nullptr);
            const double T = Real(in[1]);
            PerTempParams& entry = newTemp(T);
            entry.ratioForm = 0;
            PerRParams& r = newRatio(entry, 2);
            values(r.params, 3);
            pairs(Int(in[2 * np + 3]), r.table);
            if (ratioForm_ == 1) {
                ratioLine(entry.ratioParams, false);
                entry.ratioForm = 1;
            }
        }
    }
}

void GrowthModelData::WriteBodyTo(BodySink& out) const
{
    const int np = paramNames.Count();
    // A row that is too short is filled up with zeros, so the line has the number of words
    // ReadBodyFrom expects. Values beyond the parameter names are not written.
    auto value = [](const GrowthRow& row, int i) { return i < row.Count() ? row[i] : 0.0; };
    auto named = [&](const KTools::List<String>& names, const GrowthRow& row, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::string(names[i].CStr()) + ": " + out.N(value(row, i)) + " ";
        return text;
    };
    // Parameter values of the plain parameter bodies carry 8 digits in a file; the stream's own
    // precision comes back afterwards.
    auto paramLine = [&](const GrowthRow& row, bool eightDigits) {
        if (eightDigits) out.SetParamPrecision(8);
        out.Line(named(paramNames, row, np));
        out.SetParamPrecision(0);
    };
    auto ratioLine = [&](const GrowthRow& row) { out.Line(named(ratioParamNames, row, ratioParamNames.Count())); };
    auto rRow = [&](const PerRParams& r) {
        std::string text = "R: " + out.N(r.ratio);
        for (int i = 0; i < np; ++i) {
            text += ' ';
            text += paramNames[i].CStr();
            text += ": ";
            text += out.N(value(r.params, i));
        }
        out.Line(text);
    };
    auto pairRows = [&](const GrowthTable& table) {
        const int n = table.Count();
        // An empty table still gets a row in a file. The row holds no words, and the reader,
        // expecting 0 pairs, does not ask for one.
        if (n == 0 && out.FileForm()) out.Line("   ");
        // Five pairs go on a line, so 7 pairs make one line of 5 and one of 2.
        for (int start = 0; start < n; start += 5) {
            std::string text = out.FileForm() ? "   " : "";
            for (int j = start; j < n && j < start + 5; ++j) {
                text += ' ';
                text += out.N(table[j].first);
                text += ' ';
                text += out.N(table[j].second);
            }
            out.Line(text);
        }
    };
    auto tableHead = [&](const std::string& lead, const PerRParams& r) {
        out.Line(lead + named(paramNames, r.params, np) + "num: " + std::to_string(r.table.Count()));
    };
    static const PerTempParams kEmptyEntry;
    static const PerRParams kEmptyRatio;
    auto entryAt = [&](int t) -> const PerTempParams& { return t < tempParams.Count() ? tempParams[t] : kEmptyEntry; };
    auto firstRatio = [&](const PerTempParams& e) -> const PerRParams& {
        return e.ratios.Count() > 0 ? e.ratios[0] : kEmptyRatio;
    };

    if (!temp_) {
        const PerTempParams& entry = entryAt(0);
        if (rateForm_ == 1 && ratioForm_ != 2) {
            paramLine(firstRatio(entry).params, true);
            if (ratioForm_ == 1) ratioLine(entry.ratioParams);
        } else if (ratioForm_ == 2) {
            out.Line("NUM_R: " + std::to_string(entry.ratios.Count()));
            for (const PerRParams& r : entry.ratios) {
                if (rateForm_ == 1) {
                    rRow(r);
                } else {
                    tableHead("R: " + out.N(r.ratio) + " ", r);
                    pairRows(r.table);
                }
            }
        } else {
            tableHead("TABLE: ", firstRatio(entry));
            pairRows(firstRatio(entry).table);
            if (ratioForm_ == 1) ratioLine(entry.ratioParams);
        }
        return;
    }

    out.Line("NUM_TEMPS: " + std::to_string(tempParams.Count()));
    for (const PerTempParams& entry : tempParams) {
        if (ratioForm_ == 2) {
            out.Line("TEMP: " + out.N(entry.temperature) + " NUM_R: " + std::to_string(entry.ratios.Count()));
            for (const PerRParams& r : entry.ratios) {
                if (rateForm_ == 1) {
                    rRow(r);
                } else {
                    tableHead("R: " + out.N(r.ratio) + " ", r);
                    pairRows(r.table);
                }
            }
        } else if (rateForm_ == 1) {
            out.Line("TEMP: " + out.N(entry.temperature));
            // Eight digits are used here just when there is no ratio correction. With one, the
            // line has the stream's precision.
            paramLine(firstRatio(entry).params, ratioForm_ == 0);
            if (ratioForm_ == 1) ratioLine(entry.ratioParams);
        } else {
            tableHead("TEMP: " + out.N(entry.temperature) + " ", firstRatio(entry));
            pairRows(firstRatio(entry).table);
            if (ratioForm_ == 1) ratioLine(entry.ratioParams);
        }
    }
}

void GrowthUserModel::ReadBodyFrom(BodySource& in)
{
    in.Take(2);
    if (!(in[0] == "FILE:")) throw FormatError();
    // A file names its hook file whole, blanks included; the line-list form keeps the file the
    // model was made with. Reading never loads the file: only an explicit act of the user does.
    if (in.FileForm()) fileName = SectionText::RestOfLine(in.line);
}

void GrowthUserModel::WriteBodyTo(BodySink& out) const
{
    if (out.FileForm())
        out.Line(std::string("FILE: ") + SectionText::QuoteName(fileName, false).CStr());
    else
        out.Line(std::string("FILE: ") + fileName.CStr());
}

// --- Header ----------------------------------------------------------------------------------

void GrowthModelData::ReadHeader(KTools::FileIterator& it)
{
    ReadHeader(*this, it, isTimeRate, ModelTypeId(), ratioId, tempInterp);
}

void GrowthModelData::WriteHeader(std::ostream& out, const String& indent) const { WriteHeader(*this, out, indent); }

// Starts at the TITLE line: the type, ratio and interpolation lines that WriteHeader puts before
// it must have been consumed already, and what they said arrives as arguments. The capped flags
// are not touched here.
void GrowthModelData::ReadHeader(GrowthModelData& model, KTools::FileIterator& it, int kind, int typeId, int ratioIdValue,
                                 int tempMode)
{
    static const char* const kRatioWords[] = {"NONE", "WALKER", "CLOSURE", "TABLE"};
    model.isTimeRate = kind;
    model.rateTypeName = GrowthModelTypeName(typeId);
    model.ratioTypeName = ratioIdValue >= 0 && ratioIdValue <= 3 ? kRatioWords[ratioIdValue] : "";
    model.tempInterp = tempMode;
    // The length of "CYCLES_" or "TIME_". Keys are compared from there on, so "CYCLES_TITLE:" is
    // tested as "TITLE:". The prefix itself is not verified, and a word shorter than it is refused
    // before it is cut.
    const int prefix = kind == 0 ? 7 : 5;
    auto key = [&](const char* expected) {
        const String word = it[0];
        return word.Length() >= prefix && word.Substring(prefix, -1) == expected;
    };

    it.NextLine();
    if (!key("TITLE:")) throw FormatError();
    KTools::List<String> titleWords;
    for (int i = 1; i < it.NumValues(); ++i) titleWords.Append(it[i]);
    // The title is rebuilt from its words, so a run of blanks inside it becomes one blank.
    model.title = String::Join(titleWords, ' ');

    it.NextLine();
    if (!key("DESCRIPTION:") || it.NumValues() < 2) throw FormatError();
    const int lines = KTools::AtoiC(it[1].CStr());
    for (int i = 0; i < lines; ++i) {
        it.NextLine();
        if (it.NumValues() == 0) throw FormatError();
        // Lines are added to whatever the description already holds, so the model should come in
        // with none.
        model.description.Append(it.Line());
    }

    it.NextLine();
    if (!key("PROP_UNITS:")) throw FormatError();
    Units u;
    u.ReadShort(it, 1);
    // The units are set in the model and its base model before the body is read, so they are in
    // place when ReadBodyFrom derives parameters.
    model.SetUnits(static_cast<int>(u.code));

    model.ReadBody(it);
}

// Writes the type lines that identify the model, then the part that ReadHeader reads back, in the
// same order. The reader goes by position, so a change of order has to be made in both.
void GrowthModelData::WriteHeader(const GrowthModelData& model, std::ostream& out, const String& indent)
{
    static const char* const kTempWords[] = {"TEMP_NONE", "INTERPOLATE", "CLOSEST", "NEXT_HIGHEST"};
    const char* J = indent.CStr();
    const char* P = model.isTimeRate ? "TIME_" : "CYCLES_";
    out << J << P << "RATE_TYPE: " << model.rateTypeName.CStr() << '\n';
    // Rates per time have no ratio line at all.
    if (!model.isTimeRate) {
        out << J << "CYCLES_RATIO_TYPE: ";
        if (model.RatioForm() == 0)
            out << "NONE";
        else if (model.RatioForm() == 2)
            out << "TABLE" << (model.ratioCapped == 1 ? " CAPPED" : "");
        else
            out << model.ratioTypeName.CStr();
        out << '\n';
    }
    out << J << P << "TEMP_INTERP: ";
    // "CAPPED" is written for interpolation mode 1 alone, the same mode in which FindTempBracket
    // obeys the flag.
    if (model.tempInterp == 0)
        out << "TEMP_NONE";
    else
        out << (model.tempInterp >= 1 && model.tempInterp <= 3 ? kTempWords[model.tempInterp] : "")
            << (model.tempInterp == 1 && model.tempCapped == 1 ? " CAPPED" : "");
    out << '\n';
    out << J << P << "TITLE: " << model.title.CStr() << '\n';
    out << J << P << "DESCRIPTION: " << model.description.Count() << '\n';
    // The text goes out without the indent, because ReadHeader takes over the line as it stands.
    for (const String& line : model.description) {
        // A line without words would be skipped on reading and break the count: "..." instead.
        out << (line.SplitWords().Count() == 0 ? "..." : line.CStr()) << '\n';
    }
    out << J << P << "PROP_UNITS: ";
    U(model.units).WriteShort(out);
    model.WriteBody(out, indent);
}

void GrowthModelData::ReadHeaderLines(int& index, const KTools::List<String>& lines)
{
    ReadHeaderLines(*this, index, lines, isTimeRate, ModelTypeId(), ratioId, tempInterp);
}

void GrowthModelData::WriteHeaderLines(KTools::List<String>& lines) const { WriteHeaderLines(*this, lines); }

// The line-list counterpart of ReadHeader. index must stand on the line before TITLE, or be -1 for
// a list that begins with it, and ends on the last line of the body.
void GrowthModelData::ReadHeaderLines(GrowthModelData& model, int& index, const KTools::List<String>& lines, int kind,
                                      int typeId, int ratioIdValue, int tempMode)
{
    static const char* const kRatioWords[] = {"NONE", "WALKER", "CLOSURE", "TABLE"};
    model.isTimeRate = kind;
    model.rateTypeName = GrowthModelTypeName(typeId);
    model.ratioTypeName = ratioIdValue >= 0 && ratioIdValue <= 3 ? kRatioWords[ratioIdValue] : "";
    model.tempInterp = tempMode;
    const int prefix = kind == 0 ? 7 : 5;
    // The next line, which must exist; its words at runs of blanks.
    auto next = [&]() -> const String& {
        // index is advanced even when the call throws. An index still negative afterwards is
        // refused, whereas the body reader would count it from the end.
        if (++index >= lines.Count() || index < 0) throw FormatError();
        return lines[index];
    };
    auto keyIs = [&](const KTools::List<String>& words, const char* expected) {
        return words.Count() > 0 && words[0].Length() >= prefix && words[0].Substring(prefix, -1) == expected;
    };

    KTools::List<String> words = next().SplitWords();
    if (!keyIs(words, "TITLE:")) throw FormatError();
    KTools::List<String> titleWords;
    for (int i = 1; i < words.Count(); ++i) titleWords.Append(words[i]);
    model.title = String::Join(titleWords, ' ');

    words = next().SplitWords();
    if (!keyIs(words, "DESCRIPTION:") || words.Count() < 2) throw FormatError();
    const int count = KTools::AtoiC(words[1].CStr());
    model.description = KTools::List<String>();
    // A description of one line may pack several, separated by semicolons: "first; second" becomes
    // two lines. One leading blank is dropped from each part, and empty parts disappear.
    if (count == 1) {
        for (String part : next().Split(';')) {
            if (part.Length() > 0 && part.CStr()[0] == ' ') part = part.Substring(1, -1);
            if (part.Length() > 0) model.description.Append(part);
        }
    } else {
        for (int i = 0; i < count; ++i) model.description.Append(next());
    }

    const String& unitLine = next();
    if (!keyIs(unitLine.SplitWords(), "PROP_UNITS:")) throw FormatError();
    Units u;
    // 12 is the length of "PROP_UNITS:" plus one blank, so with the prefix 7 the unit text starts
    // at character 19. A line with nothing there keeps the default units.
    if (unitLine.Length() > prefix + 12) u.FromString(unitLine.Substring(prefix + 12, -1));
    model.SetUnits(static_cast<int>(u.code));

    model.ReadBodyLines(index, lines);
}

void GrowthModelData::WriteHeaderLines(const GrowthModelData& model, KTools::List<String>& lines)
{
    static const char* const kTempWords[] = {"TEMP_NONE", "INTERPOLATE", "CLOSEST", "NEXT_HIGHEST"};
    const char* P = model.isTimeRate ? "TIME_" : "CYCLES_";
    lines.Append(String::Format("%sRATE_TYPE: %s", P, model.rateTypeName.CStr()));
    if (!model.isTimeRate) {
        if (model.RatioForm() == 0)
            lines.Append("CYCLES_RATIO_TYPE: NONE");
        else if (model.RatioForm() == 2)
            lines.Append(String("CYCLES_RATIO_TYPE: TABLE") + (model.ratioCapped == 1 ? " CAPPED" : ""));
        else
            lines.Append(String::Format("CYCLES_RATIO_TYPE: %s", model.ratioTypeName.CStr()));
    }
    if (model.tempInterp == 0) {
        lines.Append(String::Format("%sTEMP_INTERP: TEMP_NONE", P));
    } else {
        const char* word = model.tempInterp >= 1 && model.tempInterp <= 3 ? kTempWords[model.tempInterp] : "";
        lines.Append(String::Format("%sTEMP_INTERP: %s%s", P, word,
                                    model.tempInterp == 1 && model.tempCapped == 1 ? " CAPPED" : ""));
    }
    lines.Append(String::Format("%sTITLE: %s", P, model.title.CStr()));
    lines.Append(String::Format("%sDESCRIPTION: %d", P, model.description.Count()));
    // Blank lines can stay as they are, because the list reader counts lines and does not skip
    // any.
    for (const String& line : model.description) lines.Append(line);
    lines.Append(String::Format("%sPROP_UNITS: %s", P, U(model.units).ToString().CStr()));
    model.WriteBodyLines(lines);
}

// --- Setters ---------------------------------------------------------------------------------

namespace {

// Finds temperature entry t, creating what is missing. -1 appends a new entry on every call, a t
// from 0 up fills the list as far as t, and another negative t counts back from the end and must
// exist. With one entry, t = 3 adds three.
GrowthModelData::PerTempParams& TempEntry(KTools::List<GrowthModelData::PerTempParams>& entries, int t, int ratioForm)
{
    auto append = [&]() {
        entries.AppendDefault();
        entries[-1].ratioForm = ratioForm;
    };
    if (t == -1) {
        append();
        return entries[-1];
    }
    if (t >= 0)
        while (entries.Count() <= t) append();
    return entries[t];
}

GrowthModelData::PerRParams& RatioEntry(GrowthModelData::PerTempParams& entry, int r, int kind)
{
    // Unlike in TempEntry, -1 appends nothing here: it means the last ratio, which must exist.
    if (r >= 0) {
        while (entry.ratios.Count() <= r) {
            entry.ratios.AppendDefault();
            entry.ratios[-1].kind = kind;
        }
    }
    return entry.ratios[r];
}

}  // namespace

// Stores the values and then derives further parameters from the entry's temperature and ratio.
// Call SetTemperatures and SetRatios first: they rebuild the entries and would discard the rows,
// and the derivation would otherwise use default values.
void GrowthModelData::SetParams(int t, int r, const GrowthRow& values)
{
    PerTempParams& entry = TempEntry(tempParams, t, 0);
    PerRParams& ratio = RatioEntry(entry, r, 1);
    ratio.kind = 1;
    ratio.params = values;
    if (baseModel) baseModel->AddDerivedParams(entry.temperature, ratio.ratio, ratio.params);
}

void GrowthModelData::SetTable(int t, int r, const GrowthTable& pairs)
{
    PerTempParams& entry = TempEntry(tempParams, t, 0);
    PerRParams& ratio = RatioEntry(entry, r, 2);
    ratio.kind = 2;
    // The parameter row is left alone. A table model needs it as well, since its critical limit
    // comes from there.
    ratio.table = pairs;
}

void GrowthModelData::SetRatios(int t, const KTools::List<double>& ratios)
{
    if (t >= 0)
        while (tempParams.Count() <= t) {
            tempParams.AppendDefault();
            tempParams[-1].ratioForm = 2;
        }
    PerTempParams& entry = tempParams[t];
    // The old ratio entries are replaced, and their parameters and tables go with them. New
    // entries start as parameter entries, and SetTable changes the kind. To change the numbers and
    // keep the data, use SetRatioValues.
    entry.ratios = KTools::List<PerRParams>();
    for (double R : ratios) {
        entry.ratios.AppendDefault();
        entry.ratios[-1].ratio = R;
        entry.ratios[-1].kind = 1;
    }
}

void GrowthModelData::SetRatioValues(int t, const KTools::List<double>& ratios)
{
    PerTempParams& entry = tempParams[t];
    // Renames existing ratios in place and adds none, and surplus values are ignored. Parameter
    // rows stay as they are, derived values included.
    for (int i = 0; i < ratios.Count() && i < entry.ratios.Count(); ++i) entry.ratios[i].ratio = ratios[i];
}

void GrowthModelData::SetTemperatures(const KTools::List<double>& temperatures)
{
    // Starts the model's data over: all former entries are dropped, and each temperature gets one
    // empty ratio entry ready for SetParams(t, 0, ...).
    tempParams = KTools::List<PerTempParams>();
    for (double T : temperatures) {
        tempParams.AppendDefault();
        tempParams[-1].temperature = T;
        tempParams[-1].ratios.AppendDefault();
        tempParams[-1].ratios[-1].kind = 1;
    }
}

// --- Rate curves and editing -----------------------------------------------------------------

namespace {

using Point = GrowthModelData::CurvePoint;

/// Rounds the rates of a plot range out to whole decades. A low rate between 0.1 and 1 goes
/// down to 0.1: truncating its logarithm towards zero would put the axis at 1, above the curve.
void RoundRangeToDecades(Point& low, Point& high)
{
    // Truncation moves a negative logarithm up, so one decade is taken off: 3e-7 has -6.52, which
    // gives -6, then -7, and 1e-7. A rate of 0 has no logarithm and stays 0.
    if (low.second != 0.0) {
        const double l = std::log10(low.second);
        const double t = std::trunc(l);
        low.second = std::pow(10.0, l < 0.0 ? t - 1.0 : t);
    }
    if (high.second != 0.0) {
        // For the upper end, truncation already rounds a rate below 0.1 up, so 3e-7 becomes 1e-6.
        // Larger rates need one more decade, so 30 becomes 100.
        const double t = std::trunc(std::log10(high.second));
        high.second = std::pow(10.0, t < 0.0 ? t : t + 1.0);
    }
}

/// Geometric in ΔK; the rates geometric when both are non-zero, else linear.
Point GeoPoint(const Point& a, const Point& b, double f)
{
    const double rate = (a.second != 0.0 && b.second != 0.0) ? Geo(a.second, b.second, f) : Lin(a.second, b.second, f);
    return {Geo(a.first, b.first, f), rate};
}

Point LinPoint(const Point& a, const Point& b, double f) { return {Lin(a.first, b.first, f), Lin(a.second, b.second, f)}; }

/// Point k of two curves combined; a curve that lost an end (a rate of 0) pairs from its start.
GrowthTable CombineCurves(const GrowthTable& a, const GrowthTable& b, double f, bool geometric)
{
    GrowthTable out;
    const int n = std::min(a.Count(), b.Count());
    for (int k = 0; k < n; ++k) out.Append(geometric ? GeoPoint(a[k], b[k], f) : LinPoint(a[k], b[k], f));
    return out;
}

bool PulledInEquation(int typeId, bool forCurve)
{
    // For these equation types the ends of the plot are moved slightly inside the limits. Type 11
    // has its range moved but not its curve.
    return typeId == 5 || typeId == 6 || (!forCurve && typeId == 11);
}

}  // namespace

void GrowthModelData::RangeFromRow(const GrowthRow& row, int u, const GrowthPointState* s, double R, Point& low,
                                   Point& high) const
{
    double dKc = 0.0, rC = 0.0, dKth = 0.0, rTh = 0.0;
    baseModel->Critical(R, row, s, dKc, rC);
    baseModel->Threshold(R, row, s, dKth, rTh);
    // The points are spaced in the logarithm of ΔK, which cannot start at 0. Without a threshold
    // the plot begins at a thousandth of the critical ΔK, with the rate computed there.
    if (dKth == 0.0) {
        dKth = dKc / 1000.0;
        rTh = baseModel->Rate(dKth, R, row, units, s);
    }
    high = {SifOut(dKc, u), RateOut(rC, u)};
    low = {SifOut(dKth, u), RateOut(rTh, u)};
    // Pulls the ends in by 0.1 and 1 percent before the rates are rounded. The rates keep their
    // values at the true limits.
    if (PulledInEquation(baseModel->TypeId(), false)) {
        low.first *= 1.001;
        high.first *= 0.99;
    }
    RoundRangeToDecades(low, high);
}

void GrowthModelData::CurveFromRow(const GrowthRow& row, int u, const GrowthPointState* s, double R, double Rr,
                                   double bottom, double top, GrowthTable& curve) const
{
    double dKc = 0.0, rC = 0.0, dKth = 0.0, rTh = 0.0;
    baseModel->Critical(R, row, s, dKc, rC);
    baseModel->Threshold(R, row, s, dKth, rTh);
    if (dKth == 0.0) {
        dKth = dKc / 1000.0;
        rTh = baseModel->Rate(dKth, R, row, units, s);
    }
    // Taken from the true limits in the model's units, so the points between are not affected by
    // the pulled-in ends.
    const double c = std::log10(dKc), h = std::log10(dKth);
    Point low{SifOut(dKth, u), RateOut(rTh, u)}, high{SifOut(dKc, u), RateOut(rC, u)};
    if (PulledInEquation(baseModel->TypeId(), true)) {
        low.first *= 1.001;
        high.first *= 0.99;
    }
    curve.Clear();
    // bottom and top add a vertical stroke at each end of the curve. An end with a rate of 0
    // cannot be drawn on a logarithmic axis and is left out, so the curve has at most 103 points
    // and sometimes fewer.
    if (low.second != 0.0) {
        if (bottom != 0.0) curve.Append({low.first, bottom});
        curve.Append(low);
    }
    for (int i = 1; i <= 99; ++i) {
        // Even steps in the logarithm: between 1 and 100 the first point is 10^0.02, about 1.047.
        // The two limits are not computed here, since they are added as separate points.
        const double K = std::pow(10.0, h + (c - h) * i / 100.0);
        curve.Append({SifOut(K, u), RateOut(baseModel->Rate(K, Rr, row, u, s), u)});
    }
    if (high.second != 0.0) {
        curve.Append(high);
        curve.Append({high.first, top});
    }
}

void GrowthModelData::RangeFromTable(const GrowthRow& row, const GrowthTable& table, int u, const GrowthPointState* s,
                                     double R, Point& low, Point& high) const
{
    double dKc = 0.0, unused = 0.0;
    baseModel->Critical(R, row, s, dKc, unused);
    high = {SifOut(dKc, u), RateOut(TableRate(dKc, table), u)};
    // A table without rows has no first row: the range starts a thousandth below the limit.
    low = table.Count() > 0 ? Point{SifOut(table[0].first, u), RateOut(table[0].second, u)}
                            : Point{SifOut(dKc / 1000.0, u), 0.0};
    RoundRangeToDecades(low, high);
}

void GrowthModelData::CurveFromTable(const GrowthRow& row, const GrowthTable& table, int u, const GrowthPointState* s,
                                     double R, double bottom, double top, GrowthTable& curve) const
{
    double dKc = 0.0, unused = 0.0;
    baseModel->Critical(R, row, s, dKc, unused);
    Point low = table.Count() > 0 ? table[0] : Point{0.0, 0.0};
    // A table that is empty or starts at ΔK = 0 has no logarithm to start from, so a thousandth of
    // the critical ΔK takes over.
    if (low.first == 0.0) low = {dKc / 1000.0, TableRate(dKc / 1000.0, table)};
    const double h = std::log10(low.first), c = std::log10(dKc);
    curve.Clear();
    const Point lowOut{SifOut(low.first, u), RateOut(low.second, u)};
    // There is no test for zero rates here, so a table curve has 103 points every time, and two of
    // them pair up point by point in CombineCurves.
    curve.Append({lowOut.first, bottom});
    curve.Append(lowOut);
    for (int i = 1; i <= 99; ++i) {
        const double K = std::pow(10.0, h + (c - h) * i / 100.0);
        curve.Append({SifOut(K, u), RateOut(TableRate(K, table), u)});
    }
    const Point highOut{SifOut(dKc, u), RateOut(TableRate(dKc, table), u)};
    curve.Append(highOut);
    curve.Append({highOut.first, top});
}

void GrowthModelData::RangeTablesByRatio(int t, int u, const GrowthPointState* s, double R, Point& low,
                                         Point& high) const
{
    // For plotting, R is held at the end ratios whatever ratioCapped says. EntryCurve brackets the
    // same way, so the range and the curve agree.
    const Bracket b = FindRatioBracket(R, t, true);
    const PerRParams& ra = tempParams[t].ratios[b.lo];
    const PerRParams& rb = tempParams[t].ratios[b.hi];
    double ca = 0.0, cb = 0.0, unused = 0.0;
    // Each critical ΔK is taken at the ratio of its own table, and the blend brings in R
    // afterwards.
    baseModel->Critical(ra.ratio, ra.params, s, ca, unused);
    baseModel->Critical(rb.ratio, rb.params, s, cb, unused);
    auto first = [](const GrowthTable& tb) { return tb.Count() > 0 ? tb[0] : Point{0.0, 0.0}; };
    high = {Geo(ca, cb, b.f), Geo(TableRate(ca, ra.table), TableRate(cb, rb.table), b.f)};
    low = {Geo(first(ra.table).first, first(rb.table).first, b.f),
           Geo(first(ra.table).second, first(rb.table).second, b.f)};
    // Two tables that give no starting ΔK leave 0 here, which the logarithmic spacing cannot use.
    if (low.first == 0.0) low.first = high.first / 1000.0;
    high = {SifOut(high.first, u), RateOut(high.second, u)};
    low = {SifOut(low.first, u), RateOut(low.second, u)};
}

void GrowthModelData::EntryRange(int t, int u, const GrowthPointState* s, double R, Point& low, Point& high) const
{
    const PerTempParams& entry = tempParams[t];
    if (rateForm_ == 2) {
        if (ratioForm_ == 2 && entry.ratios.Count() > 1) {
            RangeTablesByRatio(t, u, s, R, low, high);
            // RangeTablesByRatio leaves the rates unrounded, because EntryCurve uses them as real
            // end points. The rounding for the axes is therefore done here, while the other two
            // branches round on their own.
            RoundRangeToDecades(low, high);
        } else if (ratioForm_ == 1) {
            const PerRParams& r0 = entry.ratios[0];
            const GrowthTable shifted = baseModel->ShiftTable(ratioModel->Factor(R, entry.ratioParams), R, units, r0.table);
            RangeFromTable(r0.params, shifted, u, s, R, low, high);
        } else {
            RangeFromTable(entry.ratios[0].params, entry.ratios[0].table, u, s, R, low, high);
        }
        return;
    }
    double Rl = R, Rr = R;
    GrowthRow scratch;
    RangeFromRow(RowAt(t, R, Rl, Rr, scratch), u, s, R, low, high);
}

void GrowthModelData::EntryCurve(int t, int u, const GrowthPointState* s, double R, double bottom, double top,
                                 GrowthTable& curve) const
{
    const PerTempParams& entry = tempParams[t];
    if (rateForm_ == 2) {
        if (ratioForm_ == 2 && entry.ratios.Count() > 1) {
            Point low, high;
            RangeTablesByRatio(t, u, s, R, low, high);
            const Bracket b = FindRatioBracket(R, t, true);
            const PerRParams& ra = entry.ratios[b.lo];
            const PerRParams& rb = entry.ratios[b.hi];
            curve.Clear();
            curve.Append({low.first, bottom});
            curve.Append(low);
            const double h = std::log10(low.first), c = std::log10(high.first);
            for (int i = 1; i <= 99; ++i) {
                // low and high are already in the caller's units, and so is K. EvalTable expects
                // that, so no conversion follows, unlike in the other curve methods.
                const double K = std::pow(10.0, h + (c - h) * i / 100.0);
                const GrowthRateResult blended = BlendResults(K, EvalTable(K, ra.params, ra.table, ra.ratio, u, s),
                                                              EvalTable(K, rb.params, rb.table, rb.ratio, u, s), b.f);
                curve.Append({K, blended.rate});
            }
            curve.Append(high);
            curve.Append({high.first, top});
        } else if (ratioForm_ == 1) {
            const PerRParams& r0 = entry.ratios[0];
            const GrowthTable shifted = baseModel->ShiftTable(ratioModel->Factor(R, entry.ratioParams), R, units, r0.table);
            CurveFromTable(r0.params, shifted, u, s, R, bottom, top, curve);
        } else {
            CurveFromTable(entry.ratios[0].params, entry.ratios[0].table, u, s, R, bottom, top, curve);
        }
        return;
    }
    double Rl = R, Rr = R;
    GrowthRow scratch;
    const GrowthRow& row = RowAt(t, R, Rl, Rr, scratch);
    CurveFromRow(row, u, s, R, Rr, bottom, top, curve);
}

void GrowthModelData::CurveRange(int u, const GrowthPointState* s, double R, Point& low, Point& high) const
{
    CheckData();
    // The base model reads its own unit code while shifting and interpolating, so it is refreshed
    // before any entry is touched.
    baseModel->units = units;
    if (SingleTemp()) {
        EntryRange(0, u, s, R, low, high);
        return;
    }
    const Bracket b = FindTempBracket(s ? s->temperature : 0.0, tempCapped == 1, u);
    if (rateForm_ == 1 && ratioForm_ == 2) {
        // The rows interpolated in R at both temperatures, then in temperature.
        double Rl = R, Rr = R;
        GrowthRow s0, s1;
        const GrowthRow& lo = RowAt(b.lo, R, Rl, Rr, s0);
        const GrowthRow& hi = RowAt(b.hi, R, Rl, Rr, s1);
        RangeFromRow(baseModel->InterpolateParams(R, b.f, b.clamped, lo, hi), u, s, R, low, high);
        return;
    }
    Point l0, h0, l1, h1;
    // Both ranges arrive rounded to whole decades, but the mix need not be one: halfway between
    // 1e-8 and 1e-7 lies about 3.2e-8.
    EntryRange(b.lo, u, s, R, l0, h0);
    EntryRange(b.hi, u, s, R, l1, h1);
    if (rateForm_ == 1 && ratioForm_ == 0) {
        low = GeoPoint(l0, l1, b.f);
        high = GeoPoint(h0, h1, b.f);
    } else {
        low = LinPoint(l0, l1, b.f);
        high = LinPoint(h0, h1, b.f);
    }
}

// Of low and high just the rates are used, as the ends of the vertical strokes. They are meant to
// be the values CurveRange gives for the same u, state and R.
void GrowthModelData::RateCurve(int u, const GrowthPointState* s, double R, const Point& low, const Point& high,
                                GrowthTable& curve) const
{
    CheckData();
    baseModel->units = units;
    curve.Clear();
    if (SingleTemp()) {
        EntryCurve(0, u, s, R, low.second, high.second, curve);
        return;
    }
    const Bracket b = FindTempBracket(s ? s->temperature : 0.0, tempCapped == 1, u);
    if (rateForm_ == 1 && ratioForm_ != 0) {
        // One row: shifted or interpolated in R at both temperatures, then in temperature.
        double Rl = R, Rr = R;
        GrowthRow s0, s1;
        const GrowthRow& lo = RowAt(b.lo, R, Rl, Rr, s0);
        const GrowthRow& hi = RowAt(b.hi, R, Rl, Rr, s1);
        CurveFromRow(baseModel->InterpolateParams(R, b.f, b.clamped, lo, hi), u, s, R, Rr, low.second, high.second,
                     curve);
        return;
    }
    // Two full curves are computed and combined point by point, geometrically for equations and
    // linearly for tables.
    GrowthTable c0, c1;
    EntryCurve(b.lo, u, s, R, low.second, high.second, c0);
    EntryCurve(b.hi, u, s, R, low.second, high.second, c1);
    curve = CombineCurves(c0, c1, b.f, rateForm_ == 1);
}

void GrowthUserModel::CurveRange(int, const GrowthPointState*, double, Point& low, Point& high) const
{
    // A fixed range from 0 to 1, with a matching straight line in RateCurve. No hook is called, so
    // both work while no user file is loaded.
    low = {0.0, 0.0};
    high = {1.0, 1.0};
}

void GrowthUserModel::RateCurve(int, const GrowthPointState*, double, const Point&, const Point&, GrowthTable& curve) const
{
    curve = GrowthTable{{0.0, 0.0}, {1.0, 1.0}};
}

// Flags for temperatures, ratios and table ΔK values, in that order, where 1 means ascending.
// Neighbours that are equal pass. The bracket searches give wrong neighbours on data that fail,
// and SortAscending puts them in order.
std::array<std::uint8_t, 3> GrowthModelData::CheckAscending() const
{
    std::array<std::uint8_t, 3> flags{1, 1, 1};
    for (int t = 0; t < tempParams.Count(); ++t) {
        const PerTempParams& entry = tempParams[t];
        if (t + 1 < tempParams.Count() && entry.temperature > tempParams[t + 1].temperature) flags[0] = 0;
        for (int r = 0; r < entry.ratios.Count(); ++r) {
            if (r + 1 < entry.ratios.Count() && entry.ratios[r].ratio > entry.ratios[r + 1].ratio) flags[1] = 0;
            const GrowthTable& table = entry.ratios[r].table;
            for (int k = 0; k + 1 < table.Count(); ++k)
                if (table[k].first > table[k + 1].first) flags[2] = 0;
        }
    }
    return flags;
}

void GrowthModelData::SortAscending()
{
    // Exchange sorts: every position takes each later element that orders before it.
    for (int i = 0; i < tempParams.Count(); ++i)
        for (int j = i + 1; j < tempParams.Count(); ++j)
            if (tempParams[i].temperature > tempParams[j].temperature) std::swap(tempParams[i], tempParams[j]);
    // Whole entries are exchanged, so parameters, derived values and tables move with their
    // temperature or ratio. Duplicates are kept.
    for (PerTempParams& entry : tempParams) {
        for (int i = 0; i < entry.ratios.Count(); ++i)
            for (int j = i + 1; j < entry.ratios.Count(); ++j)
                if (entry.ratios[i].ratio > entry.ratios[j].ratio) std::swap(entry.ratios[i], entry.ratios[j]);
        for (PerRParams& r : entry.ratios)
            for (int i = 0; i < r.table.Count(); ++i)
                for (int j = i + 1; j < r.table.Count(); ++j)
                    if (r.table[i].first > r.table[j].first) std::swap(r.table[i], r.table[j]);
    }
}

KTools::List<double> GrowthModelData::GetTemperatures() const
{
    KTools::List<double> out;
    for (const PerTempParams& entry : tempParams) out.Append(entry.temperature);
    return out;
}

KTools::List<double> GrowthModelData::GetRatios(int t) const
{
    KTools::List<double> out;
    for (const PerRParams& r : tempParams[t].ratios) out.Append(r.ratio);
    return out;
}

// Gives direct access to the stored table, so edits change the model at once. Missing ratio
// entries are created as table entries up to r, but the temperature entry t must exist. An entry
// that is already there keeps its kind.
GrowthTable& GrowthModelData::GetTable(int t, int r)
{
    PerTempParams& entry = tempParams[t];
    while (r >= entry.ratios.Count()) {
        entry.ratios.AppendDefault();
        entry.ratios[-1].kind = 2;
    }
    return entry.ratios[r].table;
}
