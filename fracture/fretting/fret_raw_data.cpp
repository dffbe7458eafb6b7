#include "fracture/fretting/fret_raw_data.hpp"

#include <fstream>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

namespace Fretting {

namespace {

// True when the text starts (after blanks and a sign) with a decimal number or inf/nan, the
// texts AtofC reads as something other than "no number".
bool StartsWithNumber(const KTools::String& token)
{
    const char* p = token.CStr();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p >= '0' && *p <= '9') return true;
    if (*p == '.' && p[1] >= '0' && p[1] <= '9') return true;
    const KTools::String rest = KTools::String(p).ToLower();
    return rest.Find("inf") == 0 || rest.Find("nan") == 0;
}

// The value of a data token; a token without a number reads 0 and is reported at its line.
double TokenValue(const KTools::String& token, const KTools::FileIterator& it)
{
    if (!StartsWithNumber(token)) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s: \"%s\" is not a number; read as 0"),
                                           it.Where().CStr(), token.CStr());
    }
    return KTools::AtofC(token.CStr());
}

constexpr KTools::ModelFunction kFunctions[FretRawData::kCurveFunctionCount] = {
    KTools::PowerLaw, KTools::PowerLawOffset, KTools::TwoTermPowerLaw, KTools::ExponentialOffset};
constexpr int kFunctionParameters[FretRawData::kCurveFunctionCount] = {2, 3, 4, 3};

}  // namespace

void FretRawData::Read(const KTools::String& path)
{
    // Only a regular file: a folder reads as nothing and a pipe without a writer never ends.
    std::ifstream file;
    if (KTools::FileExists(path.CStr())) file.open(path.CStr(), std::ios::binary);
    if (!file.is_open()) {
        KTools::Logger::Instance().Warning(KTools::Translate("Could not open file: %s"), path.CStr());
        return;
    }
    // Read into a fresh record and hand it over only when the whole file was read.
    FretRawData read = *this;
    read.file_name = "";
    read.cycles_label = "";
    read.value_label = "";
    read.points.Clear();
    read.x_values.Clear();
    read.y_values.Clear();
    read.curve_points.Clear();
    read.coefficients.Clear();
    try {
        KTools::FileIterator it(file, 0);
        it.SetFileName(path);
        it.ReadLine();
        int cyclesColumn = 0;
        int valueColumn = 1;
        bool labelled = false;
        if (it.NumValues() >= 2) {
            if (it[0].ToLower() == "cycles") {
                read.cycles_label = it[0];
                read.value_label = it[1];
                labelled = true;
            } else if (it[1].ToLower() == "cycles") {
                read.cycles_label = it[1];
                read.value_label = it[0];
                cyclesColumn = 1;
                valueColumn = 0;
                labelled = true;
            } else {
                KTools::Logger::Instance().Warning("%s",
                                                   KTools::Translate("Cycles not labeled; assume cycles in first column"));
                read.points.Append({TokenValue(it[0], it), TokenValue(it[1], it)});
            }
        }
        const bool firstLineSkipped = labelled || it.NumValues() < 2;
        it.ReadLine();
        // After a skipped first line a second line of other than two tokens is skipped too.
        if (firstLineSkipped && it.NumValues() != 2) it.ReadLine();
        // Lines without tokens are never current; the input ends with an empty line.
        for (; it.NumValues() > 0; it.ReadLine()) {
            if (it.NumValues() < 2) {
                KTools::Logger::Instance().Warning(KTools::Translate("%s: one value only; line skipped"),
                                                   it.Where().CStr());
                continue;
            }
            read.points.Append({TokenValue(it[cyclesColumn], it), TokenValue(it[valueColumn], it)});
        }
        if (file.bad()) {  // a folder or a device error: nothing was read
            KTools::Logger::Instance().Warning(KTools::Translate("Could not open file: %s"), path.CStr());
            return;
        }
    } catch (const KTools::FileIterator::LineTooLongExc& error) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s, line %d: line too long; file not read"),
                                           error.FileName().CStr(), error.LineNumber());
        return;
    }
    read.file_name = path;
    *this = std::move(read);
}

void FretRawData::SplitPoints()
{
    for (const KTools::UPair<double>& point : points) {
        x_values.Append(point.first);
        y_values.Append(point.second);
    }
}

bool FretRawData::HasData(KTools::String& name) const
{
    if (file_name.IsEmpty()) return false;
    name = file_name;
    return points.Count() > 0;
}

void FretRawData::PrepareFit()
{
    if (x_values.Count() != points.Count() || y_values.Count() != points.Count()) {
        x_values.Clear();  // appending to columns of other points would pair the wrong values
        y_values.Clear();
        SplitPoints();
    }
    coefficients.Clear();
    curve_points.Clear();
}

bool FretRawData::FitFunction(int id, KTools::XYFuncFit& fit) const
{
    fit = KTools::XYFuncFit(x_values, y_values);
    fit.SetModel(kFunctions[id], kFunctionParameters[id]);
    const double first = y_values.Count() > 0 ? y_values[0] : 0.0;
    const double last = y_values.Count() > 0 ? y_values[-1] : 0.0;
    const KTools::List<double> starts[kCurveFunctionCount] = {
        {first, 0.5}, {first, 0.5, last}, {first, 0.5, last, 0.5}, {first, 0.5, last}};
    fit.SetStartValues(starts[id]);
    return fit.Fit();
}

void FretRawData::Fit()
{
    PrepareFit();
    if (function_type == kPolynomial) {
        const int order = function_id >= 0 && function_id <= 2 ? function_id + 1 : 3;
        poly_fit = KTools::XYPolyFit(x_values, y_values, order, 0, 0);
        if (poly_fit.HasCoefficients()) {
            coefficients = poly_fit.Coefficients();
            poly_fit.Sample(curve_points);
        }
    } else if (function_type == kCurveFunction) {
        if (function_id < 0 || function_id >= kCurveFunctionCount) return;
        KTools::XYFuncFit fit;
        if (!FitFunction(function_id, fit)) return;
        func_fit = fit;
        coefficients = func_fit.Parameters();
        func_fit.Sample(curve_points);
    } else {
        FitBest();
    }
}

void FretRawData::FitBest()
{
    PrepareFit();
    // A fit left from other data must not stand in for this data's best when nothing fits.
    poly_fit = KTools::XYPolyFit();
    function_type = kPolynomial;
    double best = 0.0;
    int bestOrder = 1;
    for (int order = 1; order <= 3; ++order) {
        KTools::XYPolyFit fit(x_values, y_values, order, 0, 0);
        if (fit.Correlation() > best) {
            best = fit.Correlation();
            bestOrder = order;
            poly_fit = fit;
        }
    }
    int bestFunction = -1;
    for (int id = 0; id < kCurveFunctionCount; ++id) {
        KTools::XYFuncFit fit;
        if (FitFunction(id, fit) && fit.Correlation() > best) {
            best = fit.Correlation();
            bestFunction = id;
            func_fit = fit;
            function_type = kCurveFunction;
        }
    }
    if (function_type == kCurveFunction) {
        function_id = bestFunction;
        coefficients = func_fit.Parameters();
        func_fit.Sample(curve_points);
    } else {
        function_id = bestOrder;
        if (poly_fit.HasCoefficients()) {
            coefficients = poly_fit.Coefficients();
            poly_fit.Sample(curve_points);
        }
    }
}

}  // namespace Fretting
