/*
 * Keeps four kinds of observed data and passes changes on to observers by looping over a plain
 * pointer list. AddPoint, ReplacePoint and SetCell store first and tell afterwards, so an observer
 * that reads the data back sees the new state. The curve family works differently: SetValue,
 * AddCurve and assignment change it silently, and a separate NotifyAll announces the result, which
 * BeginUpdate and EndUpdate can bracket. Point pointers handed to observers lead into the stored
 * list, not to the caller's argument.
 */
#include "gui/base/observed/obs_funcs.hpp"

#include <cmath>
#include <utility>

#include "ktools/base/except.hpp"

namespace {

// Compares addresses and returns at the first match, so a pointer registered twice stays
// registered once and the loop never goes on with indices that Remove has shifted. A pointer that
// is not in the list changes nothing.
template <class Observer>
void RemoveFirst(KTools::List<Observer*>& observers, const Observer* observer)
{
    for (int i = 0; i < observers.Count(); ++i) {
        if (observers[i] == observer) {
            observers.Remove(i);
            return;
        }
    }
}

}  // namespace

// ---- ObsScatterFunc ----------------------------------------------------------------------------

void ObsScatterFunc::AddObserver(ScatterFuncObserver* observer) { observers.Append(observer); }

void ObsScatterFunc::RemoveObserver(const ScatterFuncObserver* observer)
{
    RemoveFirst(observers, observer);
}

void ObsScatterFunc::AddPoint(const Point& point)
{
    points.Append(point);
    // Taken after the append: with two points stored, the third gets row 2.
    const int row = points.Count() - 1;
    for (int i = 0; i < observers.Count(); ++i) observers[i]->PointAdded(this, &points[row]);
}

void ObsScatterFunc::NotifyAll()
{
    for (int i = 0; i < observers.Count(); ++i) observers[i]->BeginUpdate(this);
    for (int row = 0; row < points.Count(); ++row) {
        for (int i = 0; i < observers.Count(); ++i) observers[i]->PointChanged(this, row, &points[row]);
    }
    for (int i = 0; i < observers.Count(); ++i) observers[i]->EndUpdate(this);
}

// ---- ObsInterpFunc -----------------------------------------------------------------------------

void ObsInterpFunc::AddObserver(InterpFuncObserver* observer) { observers.Append(observer); }

void ObsInterpFunc::RemoveObserver(const InterpFuncObserver* observer)
{
    RemoveFirst(observers, observer);
}

void ObsInterpFunc::AddPoint(const Point& point)
{
    // FindIndex tells replacing from inserting and needs an exact match: with x values 1, 2, 3, an
    // x of 3 gives row 2 and only its y changes, while 2.5 goes on to the insertion.
    const int existing = function.FindIndex(point.first);
    if (existing >= 0) {
        function.points[existing].second = point.second;
        NotifyPointChanged(existing, &function.points[existing]);
        return;
    }
    function.SetValue(point.first, point.second);  // throws for a NaN x before any change
    // SetValue chose the place, so the row has to be looked up: 2.5 among 1, 2, 3 lands in row 2
    // and pushes 3 to row 3.
    const int row = function.FindIndex(point.first);
    for (int i = 0; i < observers.Count(); ++i) {
        observers[i]->PointAdded(this, &function.points[row]);
    }
}

void ObsInterpFunc::ReplacePoint(int row, const Point& point)
{
    KEL_ASSERT(row >= 0 && row < function.points.Count());
    if (function.points[row].first == point.first) {
        function.points[row].second = point.second;
        NotifyPointChanged(row, &function.points[row]);
        return;
    }
    // A NaN x would be refused by AddPoint only after the row was gone: the point would be lost.
    if (std::isnan(point.first)) throw KTools::InterpFunc::RangeException{};
    // With x values 1, 2, 3, moving row 0 to x 5 leaves 2 and 3 in rows 0 and 1 and puts the new
    // point in row 2. If the new x equals that of another point, AddPoint overwrites that point's
    // y and the list ends one shorter.
    function.points.Remove(row);
    AddPoint(point);
    // InterpFuncObserver has no call for a removed row, so every row is sent again under its
    // present number.
    NotifyBeginUpdate();
    for (int k = 0; k < function.points.Count(); ++k) NotifyPointChanged(k, &function.points[k]);
    NotifyEndUpdate();
}

void ObsInterpFunc::NotifyBeginUpdate()
{
    for (int i = 0; i < observers.Count(); ++i) observers[i]->BeginUpdate(this);
}

void ObsInterpFunc::NotifyPointChanged(int row, Point* point)
{
    for (int i = 0; i < observers.Count(); ++i) observers[i]->PointChanged(this, row, point);
}

void ObsInterpFunc::NotifyEndUpdate()
{
    for (int i = 0; i < observers.Count(); ++i) observers[i]->EndUpdate(this);
}

// ---- ObsInterpFunc2D ---------------------------------------------------------------------------

void ObsInterpFunc2D::AddObserver(InterpFunc2DObserver* observer) { observers.Append(observer); }

void ObsInterpFunc2D::RemoveObserver(const InterpFunc2DObserver* observer)
{
    RemoveFirst(observers, observer);
}

KTools::InterpFunc2D ObsInterpFunc2D::ToInterpFunc2D() const
{
    KTools::InterpFunc2D family;
    family.logX = logX;
    family.logY = logY;
    family.curves = curves;
    family.params = parameters;
    return family;
}

// rangeMode takes no part in the exchange and keeps its value; ToInterpFunc2D leaves it out as
// well.
ObsInterpFunc2D& ObsInterpFunc2D::operator=(const KTools::InterpFunc2D& family)
{
    logX = family.logX;
    logY = family.logY;
    curves = family.curves;
    parameters = family.params;
    return *this;
}

// The family's own ordering rule does the work; its result is taken back whole, so a refused NaN
// leaves this family as it was.
void ObsInterpFunc2D::SetValue(double x, double parameter, double y)
{
    KTools::InterpFunc2D family = ToInterpFunc2D();
    family.SetValue(x, parameter, y);
    curves = std::move(family.curves);
    parameters = std::move(family.params);
}

void ObsInterpFunc2D::AddCurve(double parameter)
{
    // Between parameters 10 and 20, a new 15 becomes curve 1 without points; a parameter that is
    // already there adds no curve.
    KTools::InterpFunc2D family = ToInterpFunc2D();
    family.AddParameter(parameter);
    // Both lists are taken back together because NotifyAll pairs them by index.
    curves = std::move(family.curves);
    parameters = std::move(family.params);
}

void ObsInterpFunc2D::BeginUpdate()
{
    // A plain flag, not a counter: the first EndUpdate ends the suspension, however many
    // BeginUpdate calls came before it.
    suspended = true;
    for (int i = 0; i < observers.Count(); ++i) observers[i]->BeginUpdate(this);
}

void ObsInterpFunc2D::EndUpdate()
{
    suspended = false;
    for (int i = 0; i < observers.Count(); ++i) observers[i]->EndUpdate(this);
}

void ObsInterpFunc2D::NotifyAll()
{
    for (int i = 0; i < observers.Count(); ++i) {
        InterpFunc2DObserver* observer = observers[i];
        // While suspended, the observer already had its BeginUpdate from the outer call and gets
        // EndUpdate there too. Cleared is sent in both cases, ahead of the points.
        if (!suspended) observer->BeginUpdate(this);
        observer->Cleared(this);
        for (int j = 0; j < curves.Count(); ++j) {
            for (int k = 0; k < curves[j].points.Count(); ++k) {
                const KTools::UPair<double>& p = curves[j].points[k];
                observer->PointChanged(this, j, k, p.first, parameters[j], p.second);
            }
        }
        if (!suspended) observer->EndUpdate(this);
    }
}

// ---- ObsInterpTable ----------------------------------------------------------------------------

void ObsInterpTable::AddObserver(InterpTableObserver* observer) { observers.Append(observer); }

void ObsInterpTable::RemoveObserver(const InterpTableObserver* observer)
{
    RemoveFirst(observers, observer);
}

void ObsInterpTable::SetCell(int row, int column, double value)
{
    // Storing under a key already in use replaces its value. The indices are not compared with
    // rowValues or columnValues, and observers are told even when the value is the same as before.
    cells.Insert(CellKey{row, column}, value);
    for (int i = 0; i < observers.Count(); ++i) observers[i]->CellChanged(this, row, column, value);
}

const double* ObsInterpTable::Cell(int row, int column) const
{
    return cells.Lookup(CellKey{row, column});
}
