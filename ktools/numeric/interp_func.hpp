#pragma once
// One-dimensional tabulated functions: InterpFunc, a table of (x, y) points in ascending x read
// by piecewise-linear interpolation (optionally in log10 of x and/or y), and InterpFunc2D, a
// family of such tables, one per value of a second parameter. Both are plain values that own
// their points; copying copies every point. Units are whatever the caller tabulates.
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/word_table.hpp"

namespace KTools {

/// The words of an axis's interpolation, as scripts and table sections write them: "LINEAR" 0
/// and "LOGARITHMIC" 1, the values of InterpFunc's logX and logY.
extern const WordTable kInterpScaleWords;

/// y(x) given by points of strictly ascending x. Two evaluations share the table:
/// `Evaluate(x)` honours the range mode (clamp to the end points, or throw outside the table),
/// `Evaluate(x, hint)` always clamps and remembers the interval it used in `cursor`, so that a
/// caller stepping slowly along x can hand it back as the next hint.
class InterpFunc {
public:
    /// Thrown by value for an argument outside the table in range mode, for any argument on an
    /// empty table in range mode, and for a NaN abscissa given to SetValue (it has no place in
    /// the x order). Carries nothing.
    class RangeException : public TextError {};

    /// Range mode: arguments outside [first x, last x] throw RangeException.
    static constexpr int kRangeMode = 1;
    /// Clamping mode, the one every table built by the system uses (any value but 1 clamps).
    static constexpr int kClampMode = 0;

    /// Both log flags off, mode 0, cursor -1, flag byte set, no points.
    InterpFunc() = default;

    /// Both log flags off, the given mode, then the pairs (xs[i], ys[i]) appended in the given
    /// order, which must be ascending with distinct x (not checked, not sorted). ys must hold
    /// at least as many values as xs (a shorter ys is the caller's bug and is asserted).
    InterpFunc(const List<double>& xs, const List<double>& ys, int mode);

    /// The interpolated y at x. Range mode throws RangeException when x is outside
    /// [first x, last x] (NaN counts as outside) or the table is empty. Clamping mode returns
    /// the first y at or below the first x and for a one-point table, the last y at or beyond
    /// the last x, and 0 for an empty table. At a point's own x its stored y comes back exactly.
    double Evaluate(double x) const;

    /// The interpolated y at x, always clamped to the end points, searching first the interval
    /// that starts at `hint` (-1 for none) and bisecting when that interval does not hold x.
    /// Sets `cursor` to the lower index of the interval used (0 or n-1 when clamped, -1 and a
    /// result of 0 for an empty table). Allocates nothing.
    double Evaluate(double x, int hint);

    /// Index of the point whose x equals `x` exactly, or -1.
    int FindIndex(double x) const;

    /// Replaces the y of the point at x, or inserts (x, y) in x order when there is none.
    /// A NaN x throws RangeException and leaves the table unchanged.
    void SetValue(double x, double y);

    /// True when the tables differ in point count, either log flag, or any x or y (exact
    /// comparison, NaN differs from everything). Mode, cursor and flag byte are not compared.
    bool Differs(const InterpFunc& other) const;

    int logX = 0;        ///< nonzero: interpolate in log10 of x (all x positive)
    int logY = 0;        ///< nonzero: interpolate in log10 of y (all y positive)
    int mode = kClampMode;
    int cursor = -1;     ///< lower index of the interval of the last hinted evaluation, -1 before
    bool flagByte = true;  ///< set by every table reader before it appends; copied, never read
    List<UPair<double>> points;  ///< (x, y): first is x, second is y
};

/// The same table under the name its hinted-evaluation and comparison users know it by.
using TableFunc = InterpFunc;

/// A family of InterpFunc curves, one per parameter value, kept in strictly ascending parameter
/// order. Curves that the family creates get its two log flags and mode 0.
class InterpFunc2D {
public:
    InterpFunc2D() = default;

    /// Sets (x, y) on the curve of `param`, creating that curve in order when there is none.
    /// A NaN param or x throws InterpFunc::RangeException and leaves the family unchanged.
    void SetValue(double x, double param, double y);

    /// Makes sure a curve for `param` exists, creating an empty one in order when there is none.
    /// A NaN param throws InterpFunc::RangeException and leaves the family unchanged.
    void AddParameter(double param);

    /// Inserts an empty curve and its parameter at index (0 <= index <= curve count); the caller
    /// keeps the parameters ascending.
    void InsertCurve(int index, double param);

    /// Inserts at index a new curve holding the single point (x, y), and its parameter.
    void InsertCurveWithPoint(int index, double x, double param, double y);

    int logX = 0;              ///< given as log x to every curve the family creates
    int logY = 0;              ///< given as log y to every curve the family creates
    List<InterpFunc> curves;   ///< one table per parameter value
    List<double> params;       ///< parameter of each curve, same index, strictly ascending
    int tag = 0;               ///< copied with the record; meaning lies with the editor that fills it

private:
    // Index at which a new curve for `param` goes, or the index of its existing curve when
    // `exists` comes back true. `param` is not NaN.
    int Locate(double param, bool& exists) const;
    InterpFunc NewCurve() const;
};

}  // namespace KTools
