#pragma once
// GrowthModelData: one crack growth rate model: parameter rows or rate tables, possibly by
// stress ratio and by temperature, the equation that evaluates them (GrowthBaseModel), an
// optional stress-ratio correction (GrowthRatioModel), and the rules that pick, interpolate and
// combine the stored data for a temperature and a stress ratio. Thirteen classes spell the
// forms: Growth + rate form (Param, Table) + ratio form (None, Param, Table) + NoTemp / Temp,
// and GrowthUserModel for the user hook file. The class is fixed when the catalogue makes the
// model; all of them share the evaluation here, switched by the forms.
//
// Stored values are in `units`; arguments and results are in the caller's unit code.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "ktools/base/except.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/growth_ratio_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "records/growth/growth_rate_model.hpp"

class GrowthModelData : public GrowthRateModel {
public:
    /// A model header or body line with too few words or a wrong keyword (no data).
    class FormatError : public KTools::TextError {};

    /// One stress-ratio entry: a parameter row (kind 1) or a rate table (kind 2) at R.
    struct PerRParams {
        double ratio = 0.0;
        int kind = 0;
        GrowthRow params;
        GrowthTable table;
    };

    /// One temperature entry with its stress-ratio parameters and stress-ratio entries.
    struct PerTempParams {
        double temperature = 0.0;
        int ratioForm = 0;
        GrowthRow ratioParams;
        KTools::List<PerRParams> ratios;
    };

    /// A bracket of two entries and the fraction between them.
    struct Bracket {
        int lo = 0;
        int hi = 1;
        double f = 0.0;
        bool clamped = false;
    };

    /// Rate form 1 Param / 2 Table / 3 user; ratio form 0 None / 1 Param / 2 Table.
    GrowthModelData(int rateForm, int ratioForm, bool temperatureEntries);
    GrowthModelData(const GrowthModelData& other);
    GrowthModelData& operator=(const GrowthModelData&) = delete;
    ~GrowthModelData() override;

    virtual std::unique_ptr<GrowthModelData> Clone() const = 0;

    virtual GrowthRateResult RateSlip(double dK, double R, const SlipPlaneData* slip, int units,
                                      const GrowthPointState* state) const override;
    virtual GrowthRateResult Rate(double dK, double R, int units, const GrowthPointState* state) const override;
    virtual double ThresholdDK(double R, int units, const GrowthPointState* state) const override;
    virtual double CriticalDK(double R, int units, const GrowthPointState* state) const override;
    virtual bool UsesSlipPlanes() const override;
    virtual int RatioTypeId() const;
    virtual int RateForm() const { return rateForm_; }
    virtual int RatioForm() const { return ratioForm_; }

    /// Reads the body after the header (file form); the body's last line is left current.
    virtual void ReadBody(KTools::FileIterator& it);
    virtual void WriteBody(std::ostream& out, const KTools::String& indent) const;
    /// Reads the body lines after line `index`; `index` ends on the body's last line.
    virtual void ReadBodyLines(int& index, const KTools::List<KTools::String>& lines);
    /// Appends the body lines; every number is the shortest text that reads back as the same
    /// double, so a model handed on as lines reads back bit for bit.
    virtual void WriteBodyLines(KTools::List<KTools::String>& lines) const;

    // GrowthRateModel.
    std::unique_ptr<GrowthRateModel> CloneModel() const override { return Clone(); }
    int IsTimeRate() const override { return isTimeRate; }
    bool DependsOnTemperature() const override;
    bool NeedsYieldStress() const override;
    KTools::List<KTools::UPair<double>> GetYieldStressTable() const override;
    void SetUseThreshold(bool on) override;
    void ReadHeader(KTools::FileIterator& it) override;
    void WriteHeader(std::ostream& out, const KTools::String& indent) const override;

    /// Sets the header fields of a rate kind, type, ratio id and temperature mode, then reads
    /// the title, description and unit lines and the body.
    static void ReadHeader(GrowthModelData& model, KTools::FileIterator& it, int kind, int typeId, int ratioId,
                           int tempMode);
    static void WriteHeader(const GrowthModelData& model, std::ostream& out, const KTools::String& indent);

    // The list form of the header (script arguments): keys as in the file form without the
    // indent; the description count 1 takes one line cut at ";".
    void ReadHeaderLines(int& index, const KTools::List<KTools::String>& lines) override;
    void WriteHeaderLines(KTools::List<KTools::String>& lines) const override;
    /// Sets the header fields of a rate kind (0 cycle, 1 time), type, ratio id and temperature
    /// mode, then reads the title, description and unit lines after line `index` and the body;
    /// `index` ends on the body's last line. Throws FormatError.
    static void ReadHeaderLines(GrowthModelData& model, int& index, const KTools::List<KTools::String>& lines,
                                int kind, int typeId, int ratioId, int tempMode);
    /// Appends the header lines and the body lines of `model`.
    static void WriteHeaderLines(const GrowthModelData& model, KTools::List<KTools::String>& lines);

    int ModelTypeId() const { return baseModel ? baseModel->TypeId() : -1; }

    // Plotting and editing: points are (ΔK, rate) in the caller's units.
    using CurvePoint = KTools::UPair<double>;
    /// The ends of the rate curve at R: the threshold end and the critical end, their rates
    /// rounded out to whole decades for the plot axes.
    virtual void CurveRange(int units, const GrowthPointState* state, double R, CurvePoint& low,
                            CurvePoint& high) const;
    /// The points to draw (emptied first): 99 inner points even in log ΔK and at each end the
    /// limit point and a vertical line to the rate of `low` or `high` (the plot's bottom and
    /// top). An end whose rate is 0 is left out of a parametric curve.
    virtual void RateCurve(int units, const GrowthPointState* state, double R, const CurvePoint& low,
                           const CurvePoint& high, GrowthTable& curve) const;
    /// Temperatures ascending, R values ascending, table ΔK ascending (equal neighbours count
    /// as ascending).
    std::array<std::uint8_t, 3> CheckAscending() const;
    /// Sorts temperature entries, then R entries, then table rows; whole entries move.
    void SortAscending();
    KTools::List<double> GetTemperatures() const;
    /// The R values of temperature entry t (negative t counts from the end).
    KTools::List<double> GetRatios(int t) const;
    /// The table of R entry r of temperature entry t, appending table entries with R 0 up to
    /// r first (negative indices count from the end).
    GrowthTable& GetTable(int t, int r);
    /// Sets `units` and the equation's unit code.
    void SetUnits(int code);

    // Setters: the building interface of every producer that does not read a body.
    void SetParams(int t, int r, const GrowthRow& values);
    void SetTable(int t, int r, const GrowthTable& pairs);
    void SetRatios(int t, const KTools::List<double>& ratios);
    void SetRatioValues(int t, const KTools::List<double>& ratios);
    void SetTemperatures(const KTools::List<double>& temperatures);

    // Lookups.
    Bracket FindTempBracket(double T, bool capped, int callerUnits) const;
    Bracket FindRatioBracket(double R, int t, bool capped) const;
    /// Log-log interpolation in a table, the last segment extended above it.
    static double TableRate(double dK, const GrowthTable& table);
    static GrowthRateResult BlendResults(double dK, const GrowthRateResult& L, const GrowthRateResult& H, double f);

    int isTimeRate = 0;
    KTools::String rateTypeName;
    KTools::String ratioTypeName;
    KTools::String modelLabel;
    KTools::String modelFormula;
    KTools::String ratioLabel;
    KTools::String ratioFormula;
    KTools::List<KTools::String> paramNames;
    KTools::List<KTools::String> ratioParamNames;
    KTools::List<KTools::String> modelFormulaLines;  ///< further formula lines (WTKR)
    KTools::String title;
    KTools::List<KTools::String> description;
    int units = 0;
    int tempInterp = 0;
    int tempCapped = 0;
    int ratioCapped = 0;
    KTools::List<PerTempParams> tempParams;
    std::unique_ptr<GrowthBaseModel> baseModel;
    std::unique_ptr<GrowthRatioModel> ratioModel;
    int ratioId = 0;  ///< the ratio id the model was made with

    /// The lines of a body being read, and where the lines of a body being written go (the
    /// file form or the line-list form).
    class BodySource;
    class BodySink;

protected:
    virtual void ReadBodyFrom(BodySource& in);
    virtual void WriteBodyTo(BodySink& out) const;

private:
    GrowthRateResult EvalRow(double dK, const GrowthRow& row, double Rl, double Rr, int u,
                             const GrowthPointState* state, const SlipPlaneData* slip) const;
    GrowthRateResult EvalTable(double dK, const GrowthRow& row, const GrowthTable& table, double R, int u,
                               const GrowthPointState* state) const;
    /// The row of temperature entry t for stress ratio R, and the R of its limits and its rate:
    /// the stored row itself, or a shifted or interpolated one built in `scratch`.
    const GrowthRow& RowAt(int t, double R, double& Rl, double& Rr, GrowthRow& scratch) const;
    GrowthRateResult TableEntryRate(int t, double dK, double R, int u, const GrowthPointState* state) const;
    double TableEntryThreshold(int t, double R) const;
    double TableEntryCritical(int t, double R, const GrowthPointState* state) const;
    bool SingleTemp() const { return !temp_ || tempParams.Count() == 1; }
    /// Throws GrowthModel::GrowthModelError when an entry the evaluation needs is missing (a
    /// model read with counts of 0, or rows shorter than the equation's).
    void CheckData() const;
    double SifOut(double v, int u) const;
    double SifIn(double v, int u) const;
    double RateOut(double v, int u) const;
    // The plot ranges and curves of one row, one table, or the tables by R of one entry.
    void RangeFromRow(const GrowthRow& row, int u, const GrowthPointState* s, double R, CurvePoint& low,
                      CurvePoint& high) const;
    void CurveFromRow(const GrowthRow& row, int u, const GrowthPointState* s, double R, double Rr, double bottom,
                      double top, GrowthTable& curve) const;
    void RangeFromTable(const GrowthRow& row, const GrowthTable& table, int u, const GrowthPointState* s, double R,
                        CurvePoint& low, CurvePoint& high) const;
    void CurveFromTable(const GrowthRow& row, const GrowthTable& table, int u, const GrowthPointState* s, double R,
                        double bottom, double top, GrowthTable& curve) const;
    void RangeTablesByRatio(int t, int u, const GrowthPointState* s, double R, CurvePoint& low, CurvePoint& high) const;
    /// The range or curve of temperature entry t alone (the class without temperatures).
    void EntryRange(int t, int u, const GrowthPointState* s, double R, CurvePoint& low, CurvePoint& high) const;
    void EntryCurve(int t, int u, const GrowthPointState* s, double R, double bottom, double top,
                    GrowthTable& curve) const;

    int rateForm_;
    int ratioForm_;
    bool temp_;
};

/// The user hook file model: no stored data; the rate comes from the hook.
class GrowthUserModel : public GrowthModelData {
public:
    GrowthUserModel() : GrowthModelData(3, 0, false) {}
    std::unique_ptr<GrowthModelData> Clone() const override { return std::make_unique<GrowthUserModel>(*this); }
    GrowthRateResult Rate(double dK, double R, int units, const GrowthPointState* state) const override;
    GrowthRateResult RateSlip(double dK, double R, const SlipPlaneData*, int units,
                              const GrowthPointState* state) const override
    {
        return Rate(dK, R, units, state);
    }
    double ThresholdDK(double R, int units, const GrowthPointState* state) const override;
    double CriticalDK(double R, int units, const GrowthPointState* state) const override;
    /// Makes the hook host hold this model's file: nothing when it is the loaded one, else it
    /// is loaded; throws GrowthModel::UserModelError when that fails. Only an explicit act of
    /// the user calls this: reading a model keeps the path and runs nothing.
    void LoadUserFile() const;
    /// No data to plot: the points (0, 0) and (1, 1).
    void CurveRange(int units, const GrowthPointState* state, double R, CurvePoint& low,
                    CurvePoint& high) const override;
    void RateCurve(int units, const GrowthPointState* state, double R, const CurvePoint& low, const CurvePoint& high,
                   GrowthTable& curve) const override;

    KTools::String fileName;

protected:
    void ReadBodyFrom(BodySource& in) override;
    void WriteBodyTo(BodySink& out) const override;
};

#define KEL_GROWTH_DATA_CLASS(Name, RateF, RatioF, Temp)                                                        \
    class Name : public GrowthModelData {                                                                       \
    public:                                                                                                     \
        Name() : GrowthModelData(RateF, RatioF, Temp) {}                                                        \
        std::unique_ptr<GrowthModelData> Clone() const override { return std::make_unique<Name>(*this); }      \
    };

KEL_GROWTH_DATA_CLASS(GrowthParamNoneNoTemp, 1, 0, false)
KEL_GROWTH_DATA_CLASS(GrowthParamNoneTemp, 1, 0, true)
KEL_GROWTH_DATA_CLASS(GrowthParamParamNoTemp, 1, 1, false)
KEL_GROWTH_DATA_CLASS(GrowthParamParamTemp, 1, 1, true)
KEL_GROWTH_DATA_CLASS(GrowthParamTableNoTemp, 1, 2, false)
KEL_GROWTH_DATA_CLASS(GrowthParamTableTemp, 1, 2, true)
KEL_GROWTH_DATA_CLASS(GrowthTableNoneNoTemp, 2, 0, false)
KEL_GROWTH_DATA_CLASS(GrowthTableNoneTemp, 2, 0, true)
KEL_GROWTH_DATA_CLASS(GrowthTableParamNoTemp, 2, 1, false)
KEL_GROWTH_DATA_CLASS(GrowthTableParamTemp, 2, 1, true)
KEL_GROWTH_DATA_CLASS(GrowthTableTableNoTemp, 2, 2, false)
KEL_GROWTH_DATA_CLASS(GrowthTableTableTemp, 2, 2, true)

#undef KEL_GROWTH_DATA_CLASS
