#pragma once
// Observed function data, free of any GUI toolkit: scattered (x, y) points, a one-dimensional
// interpolated function, a family of interpolated functions indexed by a parameter and a
// two-dimensional interpolation table, each with the observers told when one widget changes it.
//
// Each data object holds a list of observer pointers (not owned, in registration order) and calls
// their slots with the data object itself as the first argument; there are no tags. The data must
// outlive every observer registered with it; an observer removes itself when it goes
// (RemoveObserver takes out the first entry pointing to it, later entries keep their order).
// An observer must not register or remove observers of the same data while it is being told.
//
// A point is passed as a pointer to its (x, y) pair.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"

class ObsScatterFunc;
class ObsInterpFunc;
class ObsInterpFunc2D;
class ObsInterpTable;

class ScatterFuncObserver {
public:
    virtual ~ScatterFuncObserver() = default;
    virtual void PointChanged(ObsScatterFunc* data, int row, KTools::UPair<double>* point) = 0;
    virtual void PointAdded(ObsScatterFunc* data, KTools::UPair<double>* point) = 0;
    virtual void BeginUpdate(ObsScatterFunc* data) = 0;
    virtual void EndUpdate(ObsScatterFunc* data) = 0;
};

class InterpFuncObserver {
public:
    virtual ~InterpFuncObserver() = default;
    virtual void PointChanged(ObsInterpFunc* function, int row, KTools::UPair<double>* point) = 0;
    virtual void PointAdded(ObsInterpFunc* function, KTools::UPair<double>* point) = 0;
    virtual void BeginUpdate(ObsInterpFunc* function) = 0;
    virtual void EndUpdate(ObsInterpFunc* function) = 0;
};

class InterpFunc2DObserver {
public:
    virtual ~InterpFunc2DObserver() = default;
    virtual void PointChanged(ObsInterpFunc2D* function, int curve, int point, double x,
                              double parameter, double y) = 0;
    virtual void Cleared(ObsInterpFunc2D* function) = 0;
    virtual void BeginUpdate(ObsInterpFunc2D* function) = 0;
    virtual void EndUpdate(ObsInterpFunc2D* function) = 0;
};

class InterpTableObserver {
public:
    virtual ~InterpTableObserver() = default;
    virtual void CellChanged(ObsInterpTable* table, int row, int column, double value) = 0;
    virtual void RowValueChanged(ObsInterpTable* table, int row, double value) = 0;
    virtual void ColumnValueChanged(ObsInterpTable* table, int column, double value) = 0;
    virtual void Cleared(ObsInterpTable* table) = 0;
    virtual void BeginUpdate(ObsInterpTable* table) = 0;
    virtual void EndUpdate(ObsInterpTable* table) = 0;
};

/// Scattered (x, y) points in entry order; duplicates and any x order are allowed.
class ObsScatterFunc {
public:
    using Point = KTools::UPair<double>;

    void AddObserver(ScatterFuncObserver* observer);
    void RemoveObserver(const ScatterFuncObserver* observer);

    /// Appends the point, then PointAdded (with the stored point) to every observer.
    void AddPoint(const Point& point);

    /// The full refresh after points were changed in place: BeginUpdate to every observer, then
    /// PointChanged for every point (outer loop over points, inner over observers), then
    /// EndUpdate to every observer.
    void NotifyAll();

    KTools::List<Point> points;
    KTools::List<ScatterFuncObserver*> observers;
};

/// A one-dimensional interpolated function: points ascending in x with no repeated x.
class ObsInterpFunc {
public:
    using Point = KTools::UPair<double>;

    void AddObserver(InterpFuncObserver* observer);
    void RemoveObserver(const InterpFuncObserver* observer);

    /// A point with exactly that x gets the new y and PointChanged(index) goes to every observer;
    /// otherwise the point is inserted in x order and PointAdded goes to every observer. A NaN x
    /// has no place in the order: it throws KTools::InterpFunc::RangeException, nothing changed
    /// and nobody told.
    void AddPoint(const Point& point);

    /// The same x: the row's y is replaced and PointChanged(row) goes to every observer.
    /// Otherwise the row is removed, AddPoint runs with the new point, then the full refresh
    /// (NotifyBeginUpdate, PointChanged of every point to every observer, EndUpdate). A row
    /// outside the points is the caller's bug and asserted; a NaN x throws as AddPoint does, before
    /// anything is removed.
    void ReplacePoint(int row, const Point& point);

    /// BeginUpdate of every observer.
    void NotifyBeginUpdate();
    /// PointChanged(row, point) of every observer.
    void NotifyPointChanged(int row, Point* point);
    /// EndUpdate of every observer.
    void NotifyEndUpdate();

    KTools::InterpFunc function;
    KTools::List<InterpFuncObserver*> observers;
};

/// A family of interpolated functions, one curve per ascending parameter value.
class ObsInterpFunc2D {
public:
    /// Both flags 0, no curves, no parameters, range mode 0, not suspended, no observers.
    ObsInterpFunc2D() = default;

    void AddObserver(InterpFunc2DObserver* observer);
    void RemoveObserver(const InterpFunc2DObserver* observer);

    /// Sets (x, y) on the curve of the parameter, creating that curve in order (with this
    /// family's log flags) when there is none. Tells nobody. A NaN throws
    /// KTools::InterpFunc::RangeException and leaves the family unchanged.
    void SetValue(double x, double parameter, double y);
    /// Makes sure a curve for the parameter exists. Tells nobody.
    void AddCurve(double parameter);
    /// Takes the flags, curves and parameters of a plain family. Tells nobody; observers and the
    /// suspended flag stay.
    ObsInterpFunc2D& operator=(const KTools::InterpFunc2D& family);
    /// The flags, curves and parameters as a plain family.
    KTools::InterpFunc2D ToInterpFunc2D() const;

    /// Sets the suspended flag and calls BeginUpdate of every observer.
    void BeginUpdate();
    /// Clears the suspended flag and calls EndUpdate of every observer.
    void EndUpdate();

    /// For each observer in turn: BeginUpdate unless suspended, Cleared, PointChanged for every
    /// point of every curve (curves in order, points in order), EndUpdate unless suspended.
    void NotifyAll();

    int logX = 0;
    int logY = 0;
    KTools::List<KTools::InterpFunc> curves;
    KTools::List<double> parameters;  ///< ascending, one per curve
    int rangeMode = 0;
    bool suspended = false;
    KTools::List<InterpFunc2DObserver*> observers;
};

/// A two-dimensional interpolation table: row and column values and the cells between them.
class ObsInterpTable {
public:
    using CellKey = KTools::UPair<int>;

    void AddObserver(InterpTableObserver* observer);
    void RemoveObserver(const InterpTableObserver* observer);

    /// Stores the value under (row, column), then CellChanged to every observer.
    void SetCell(int row, int column, double value);
    /// The value under (row, column), or nullptr when none is stored.
    const double* Cell(int row, int column) const;

    KTools::List<double> rowValues;
    KTools::List<double> columnValues;
    KTools::Dict<CellKey, double> cells;
    KTools::List<InterpTableObserver*> observers;
};
