#pragma once
// FretRawData: fretting test results (cycles to nucleation against a fretting parameter) read
// from a plain text file of two columns, and the curve fitted to them: a polynomial, one of four
// curve functions, or the best of all. Curve function 2, p0 x^p1 + p2 x^p3, gives the life-curve
// constants a, b, c, d of the life models. x is cycles, y the parameter's value.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/func_fit.hpp"
#include "ktools/numeric/poly_fit.hpp"

namespace Fretting {

class FretRawData {
public:
    /// Fit kinds of `function_type`; any other value asks for the best fit of all.
    static constexpr int kPolynomial = 0;
    static constexpr int kCurveFunction = 1;
    /// Curve functions by `function_id`: p0 x^p1, p0 x^p1 + p2, p0 x^p1 + p2 x^p3, p0 e^(p1 x) + p2.
    static constexpr int kCurveFunctionCount = 4;

    /// Reads a data file: an optional first line of labels (a "cycles" label, in any case, as
    /// the first or the second token; the other token labels the values), then one point a line
    /// from its first two tokens. Never throws: a file that cannot be read leaves the record as
    /// it was, with the warning "Could not open file: %s"; a first line of two values without a
    /// label is data, with the warning "Cycles not labeled; assume cycles in first column". A
    /// token without a leading number reads 0, with a warning naming the file and the line.
    void Read(const KTools::String& path);

    /// Fits by `function_type` and `function_id`: a polynomial of order id + 1 (order 3 for an
    /// id beyond 2), the curve function of that id (none for another id or a failed fit), or
    /// FitBest. Fills `coefficients` and `curve_points`.
    void Fit();
    /// Polynomial orders 1 to 3, then curve functions 0 to 3: keeps the fit of the largest
    /// correlation, the earlier on equal ones, and sets `function_type` and `function_id` to it
    /// (a polynomial's id is then its order).
    void FitBest();
    /// Appends the x and y of every point to `x_values` and `y_values`.
    void SplitPoints();
    /// False without a file read; else `name` becomes the file's name, and true when it held a
    /// point.
    bool HasData(KTools::String& name) const;

    int function_type = -1;
    int function_id = -1;
    KTools::String file_name;     ///< the file last read successfully
    KTools::String cycles_label;  ///< labels of the file's first line; empty without
    KTools::String value_label;
    KTools::List<KTools::UPair<double>> points;  ///< (cycles, value) in file order
    KTools::List<double> x_values;
    KTools::List<double> y_values;
    KTools::List<KTools::UPair<double>> curve_points;  ///< the fitted curve sampled for display
    KTools::List<double> coefficients;  ///< polynomial, constant first, or the function's parameters
    KTools::XYPolyFit poly_fit;
    KTools::XYFuncFit func_fit;

private:
    /// The curve function `id` fitted from its start values; false when the fit fails.
    bool FitFunction(int id, KTools::XYFuncFit& fit) const;
    void PrepareFit();
};

}  // namespace Fretting
